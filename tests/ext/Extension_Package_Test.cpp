// Extension packages read from an EXTN chunk of a small file image: loading,
// name look-up, preparation with its dropped package and dispatch rows, calls
// by row, initialisation and finalisation functions, and damaged records.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ext/Dll_Call.h"
#include "ext/Extension_Load.h"
#include "ext/Extension_Package.h"
#include "gamedata/Loader_Wad.h"
#include "runtime/Error_Report.h"
#include "support/FileTestTree.h"
#include "support/Values.h"
#include "Test_Paths.h"

using namespace testvalue;

namespace {

struct Function {
    const char* name;
    int32_t id;
    int32_t kind;
    int32_t returnKind;
    const char* external;
    std::vector<int32_t> argKinds;
};
struct File {
    const char* name;
    const char* finalName;
    const char* initName;
    std::vector<Function> functions;
};
struct Package {
    const char* name;
    std::vector<File> files;
};

// Builds "FORM" + length + one EXTN chunk whose records and texts follow the
// chunk's table; a null package is an empty slot.
class ImageBuilder {
public:
    std::vector<uint8_t> bytes;

    uint32_t Word(uint32_t v)
    {
        const auto at = uint32_t(bytes.size());
        bytes.resize(at + 4);
        memcpy(&bytes[at], &v, 4);
        return at;
    }
    void Set(uint32_t at, uint32_t v) { memcpy(&bytes[at], &v, 4); }
    uint32_t Text(const char* t)
    {
        if (!t) return 0;
        const auto at = uint32_t(bytes.size());
        bytes.insert(bytes.end(), t, t + strlen(t) + 1);
        return at;
    }
    uint32_t FunctionRecord(const Function& f)
    {
        const uint32_t name = Text(f.name), external = Text(f.external);
        const uint32_t at = Word(name);
        for (uint32_t v : {uint32_t(f.id), uint32_t(f.kind), uint32_t(f.returnKind), external,
                           uint32_t(f.argKinds.size())})
            Word(v);
        for (int32_t k : f.argKinds) Word(uint32_t(k));
        return at;
    }
    uint32_t FileRecord(const File& f)
    {
        std::vector<uint32_t> functions;
        for (const Function& fn : f.functions) functions.push_back(FunctionRecord(fn));
        const uint32_t name = Text(f.name), fin = Text(f.finalName), init = Text(f.initName);
        const uint32_t at = Word(name);
        for (uint32_t v : {fin, init, 0u, uint32_t(functions.size())}) Word(v);
        for (uint32_t o : functions) Word(o);
        return at;
    }
    uint32_t PackageRecord(const Package& p)
    {
        std::vector<uint32_t> files;
        for (const File& f : p.files) files.push_back(FileRecord(f));
        const uint32_t name = Text(p.name);
        const uint32_t at = Word(name);
        for (uint32_t v : {0u, 0u, uint32_t(files.size())}) Word(v);
        for (uint32_t o : files) Word(o);
        return at;
    }
    // The chunk's content offset; the table slots are filled after the records.
    WadChunk Build(const std::vector<const Package*>& packages)
    {
        bytes.clear();
        Word(0x4D524F46);  // "FORM"
        const uint32_t formLength = Word(0);
        bytes.insert(bytes.end(), {'E', 'X', 'T', 'N'});
        const uint32_t chunkLength = Word(0);
        const uint32_t content = uint32_t(bytes.size());
        Word(uint32_t(packages.size()));
        std::vector<uint32_t> slots;
        for (size_t i = 0; i < packages.size(); ++i) slots.push_back(Word(0));
        for (size_t i = 0; i < packages.size(); ++i)
            if (packages[i]) Set(slots[i], PackageRecord(*packages[i]));
        Set(chunkLength, uint32_t(bytes.size()) - content);
        Set(formLength, uint32_t(bytes.size()) - 8);
        return Chunk(content);
    }
    WadChunk Chunk(uint32_t content)
    {
        g_WadBase = bytes.data();
        g_WadSize = bytes.size();
        WadChunk c{};
        memcpy(c.tag, "EXTN", 5);
        c.offset = content;
        memcpy(&c.length, &bytes[content - 4], 4);
        c.content = bytes.data() + content;
        return c;
    }
};

class ExtensionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(LX_TEST_NATIVE_LIB, tree.game + "libnative.so");
        oldBase = g_WadBase;
        oldSize = g_WadSize;
        Loader_ClearFailure();
    }
    void TearDown() override
    {
        Extension_FreeAll();
        DLL_Shutdown();
        g_WadBase = oldBase;
        g_WadSize = oldSize;
        Loader_ClearFailure();
    }
    bool Load(const std::vector<const Package*>& packages) { return Extension_Load(image.Build(packages)); }

    FileTestTree tree;
    ImageBuilder image;
    uint8_t* oldBase = nullptr;
    size_t oldSize = 0;
};

const Package kMain = {"Main",
                       {{"libnative.so", nullptr, "lxt_none",
                         {{"ext_sub", 3, 12, 2, "lxt_sub", {2, 2}},
                          {"ext_join", 1, 11, 1, "lxt_join4", {1, 1, 1, 1}},
                          {"lxt_none", 2, 12, 2, "lxt_none", {}}}}}};
const Package kLater = {"trevantgames", {{"libnative.so", "", "", {{"ext_sub", 5, 12, 2, "lxt_none", {}}}}}};
const Package kDropped = {"TrevantGames", {{"libnative.so", nullptr, nullptr, {{"ext_dropped", 9, 12, 2, "lxt_none", {}}}}}};

TEST_F(ExtensionTest, PackagesLoadPrepareAndDispatchByRow)
{
    ASSERT_TRUE(Load({&kMain, nullptr, &kLater, &kDropped}));
    const auto& slots = g_ExtensionPackages.packages;
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[1], nullptr);
    EXPECT_STREQ(slots[0]->Name(), "Main");
    const CExtensionFunction* join = slots[0]->FindFunction("ext_join");
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->argumentCount, 4);
    EXPECT_EQ(join->ArgumentKind(3), 1);
    EXPECT_EQ(join->ArgumentKind(4), 2);
    EXPECT_STREQ(join->ExternalName(), "lxt_join4");
    // The earliest package wins the name; the dropped one is seen until the
    // preparation.
    EXPECT_EQ(Extension_FindFunctionId("ext_sub"), 3);
    EXPECT_EQ(Extension_FindFunctionId("ext_dropped"), 9);
    EXPECT_EQ(Extension_FindFunctionId("none"), -1);

    ASSERT_TRUE(Extension_Prepare());
    EXPECT_EQ(slots[3], nullptr);
    EXPECT_NE(slots[2], nullptr);  // a different letter case is kept
    EXPECT_EQ(Extension_FindFunctionId("ext_dropped"), -1);
    ASSERT_EQ(g_ExtensionDispatch.rows.size(), 6u);  // highest kept id 5
    EXPECT_EQ(g_ExtensionDispatch.rows[0].kind, -1);
    EXPECT_EQ(g_ExtensionDispatch.rows[4].kind, -1);
    EXPECT_EQ(g_ExtensionDispatch.rows[3].kind, 0);

    RValue args[4] = {Real(9), Real(4), Real(0), Real(0)};
    RValue result = Real(-1);
    EXPECT_TRUE(Extension_Call(3, 2, args, &result));
    EXPECT_EQ(result.val, 5);
    RValue texts[4] = {Str("a"), Str("b"), Str("c"), Str("d")};
    EXPECT_TRUE(Extension_Call(1, 4, texts, &result));
    EXPECT_STREQ(RValue_GetStringText(&result), "a|b|c|d");
    for (RValue& t : texts) RValue_Release(&t);
    RValue_Release(&result);
    // No row for the id: nothing is called and the result is untouched.
    RValue_InitReal(&result, 77);
    for (int32_t index : {-1, 0, 4, 6, 9}) {
        EXPECT_FALSE(Extension_Call(index, 0, nullptr, &result)) << index;
        EXPECT_EQ(result.val, 77);
    }
}

TEST_F(ExtensionTest, InitAndFinalFunctionsRunOrStopWithTheirMessage)
{
    const Package missing = {"Other", {{"libnative.so", "lxt_gone", "lxt_none", {}}}};
    ASSERT_TRUE(Load({&kMain, &missing}));
    ASSERT_TRUE(Extension_Prepare());
    const int32_t counter = DLL_Define("libnative.so", "lxt_calls", 0, 0, std::vector<int32_t>(17, 0).data(), 0);
    ASSERT_GE(counter, 0);
    auto calls = [&] {
        RValue r = Real(0);
        DLL_Call(counter, 0, nullptr, &r);
        return r.val;
    };
    CaptureConsole main;
    tagIConsole* oldMain = g_MainConsole;
    g_MainConsole = &main;
    const bool wasHeadless = Error_IsHeadless();
    Error_SetHeadless(true);
    const double before = calls();
    // The first package's init runs its own function; the second names one
    // only the first package has, which is not found.
    EXPECT_FALSE(Extension_RunInitFunctions());
    EXPECT_EQ(calls(), before + 1);  // lxt_none once
    EXPECT_NE(main.text.find("Could not locate initialization function lxt_none"), std::string::npos);
    Error_SetAborting(false);
    main.text.clear();
    EXPECT_FALSE(Extension_RunFinalFunctions());
    EXPECT_NE(main.text.find("Could not locate finalization function lxt_gone"), std::string::npos);
    Error_SetAborting(false);
    Error_SetHeadless(wasHeadless);
    g_MainConsole = oldMain;
}

TEST_F(ExtensionTest, DamagedRecordsStopTheLoadNamingTheRecord)
{
    ASSERT_TRUE(Load({}));
    EXPECT_EQ(g_ExtensionPackages.packages.size(), 0u);
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_EQ(g_ExtensionDispatch.rows.size(), 1u);
    EXPECT_TRUE(Extension_RunInitFunctions());

    struct Case {
        const char* what;
        Package package;
        void (*damage)(ImageBuilder&, uint32_t content);
        const char* text;
    } cases[] = {
        {"id above 65535", {"P", {{"libnative.so", nullptr, nullptr, {{"f", 65536, 12, 2, "x", {}}}}}}, nullptr,
         "function record at offset"},
        {"negative id", {"P", {{"libnative.so", nullptr, nullptr, {{"f", -1, 12, 2, "x", {}}}}}}, nullptr,
         "outside 0 to 65535"},
        {"function without a name", {"P", {{"libnative.so", nullptr, nullptr, {{nullptr, 1, 12, 2, "x", {}}}}}},
         nullptr, "function without a name"},
        {"package offset outside the file", {"P", {}},
         [](ImageBuilder& b, uint32_t content) { b.Set(content + 4, 0x7FFFFFF0u); }, "package record offset"},
        {"package count too large", {"P", {}}, [](ImageBuilder& b, uint32_t content) { b.Set(content, 1000); },
         "count 1000"},
        {"function offset 0", {"P", {{"libnative.so", nullptr, nullptr, {{"f", 1, 12, 2, "x", {}}}}}},
         [](ImageBuilder& b, uint32_t) {
             // The file record (24 bytes) lies before the package's name "P"
             // and its record (20 bytes); its one function slot is its last word.
             const uint32_t file = uint32_t(b.bytes.size()) - 20 - 2 - 24;
             b.Set(file + 20, 0);
         },
         "function offset 0"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loader_ClearFailure();
        WadChunk chunk = image.Build({&c.package});
        if (c.damage) c.damage(image, chunk.offset);
        EXPECT_FALSE(Extension_Load(chunk));
        ASSERT_TRUE(Loader_Failed());
        const std::string text = Loader_FailureText();
        EXPECT_NE(text.find("EXTN"), std::string::npos) << text;
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
    }
}

}  // namespace
