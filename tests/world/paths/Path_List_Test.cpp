// The path list (names, adding, copying, assigning and deleting) and the PATH
// chunk written by the data-file builder and read back by the reader,
// damaged records included.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "datafile/DataFile.h"
#include "datafile/DebugInfo.h"
#include "datafile/Manifest.h"
#include "gamedata/Loader_Wad.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "world/Path_Load.h"
#include "world/Path_Main.h"

namespace {

struct PathListTest : ::testing::Test {
    void SetUp() override
    {
        Path_Init();
        wasHeadless = Error_IsHeadless();
        hadError = Error_Occurred();
        Error_SetHeadless(true);
        Error_SetLast(nullptr);
    }
    void TearDown() override
    {
        Path_FreeAll();
        // The built file goes with the test: nothing may point into it.
        g_WadBase = nullptr;
        g_WadSize = 0;
        Loader_ClearFailure();
        Error_SetHeadless(wasHeadless);
        Error_SetOccurred(hadError);
        Error_SetLast(nullptr);
    }
    bool wasHeadless = false;
    bool hadError = false;
};

// The built file and its PATH chunk.
struct BuiltPaths {
    std::vector<uint8_t> bytes;
    WadChunk* chunks = nullptr;
    const WadChunk* path = nullptr;
    ~BuiltPaths() { LX_FREE(chunks); }
};

bool Build(const std::string& manifest, BuiltPaths& out, std::string& error)
{
    datafile::CDataFileBuilder b;
    std::optional<datafile::CDebugInfoBuilder> debug;
    if (!datafile::Manifest_LoadText(manifest, ".", b, debug, error) || !b.Build(out.bytes, error)) return false;
    int32_t count = 0;
    if (!Wad_ListChunks(out.bytes.data(), out.bytes.size(), &out.chunks, &count)) return false;
    g_WadBase = out.bytes.data();
    g_WadSize = out.bytes.size();
    for (int32_t i = 0; i < count; ++i)
        if (std::string(out.chunks[i].tag, 4) == "PATH") out.path = &out.chunks[i];
    return out.path != nullptr;
}

const char* kManifest = R"({"paths": [
    {"name": "pth_loop", "kind": 1, "closed": true, "precision": 12,
     "points": [[0, 0, 100], [100, 0, 50], [100, 100, 100]]},
    null,
    {"name": "pth_line", "closed": false, "points": [[5, 5, 100], [5, 65, 100]]}]})";

}  // namespace

TEST_F(PathListTest, AddedPathsAreNamedByIndexAndSlotsAreNeverReused)
{
    EXPECT_EQ(Path_Add(), 0);
    EXPECT_EQ(Path_Add(), 1);
    EXPECT_STREQ(Path_GetName(1), "__newpath1");
    EXPECT_EQ(Path_Find("__newpath1"), 1);
    EXPECT_TRUE(Path_Delete(0));
    EXPECT_FALSE(Path_Delete(0));
    EXPECT_FALSE(Path_Exists(0));
    EXPECT_STREQ(Path_GetName(0), "<undefined>");
    EXPECT_EQ(Path_Find("__newpath0"), -1);
    EXPECT_EQ(Path_Add(), 2);
    EXPECT_EQ(Path_Count(), 3);
    EXPECT_EQ(Path_CountExisting(), 2);
}

TEST_F(PathListTest, DuplicateAndAssignCopyThePath)
{
    const int32_t a = Path_Add();
    Path_Get(a)->AddPoint(0, 0, 100);
    Path_Get(a)->AddPoint(30, 40, 100);
    Path_Get(a)->SetClosed(false);
    const int32_t d = Path_Duplicate(a);
    EXPECT_EQ(d, 1);
    EXPECT_STREQ(Path_GetName(d), "__newpath1");
    EXPECT_FLOAT_EQ(Path_Get(d)->GetLength(), 50);
    EXPECT_EQ(Path_Duplicate(7), -1);

    Path_Delete(d);
    EXPECT_TRUE(Path_Assign(d, a));  // an empty target is made
    ASSERT_NE(Path_Get(d), nullptr);
    EXPECT_FALSE(Path_Get(d)->GetClosed());
    EXPECT_EQ(Path_Get(d)->GetCount(), 2);

    struct Case {
        const char* what;
        int32_t target, source;
    };
    for (const Case& c : {Case{"missing source", a, 5}, Case{"target outside", 9, a}, Case{"negative", -1, a}})
        EXPECT_FALSE(Path_Assign(c.target, c.source)) << c.what;
    EXPECT_STREQ(Error_GetLast(), "");
    EXPECT_FALSE(Path_Assign(a, a));
    EXPECT_NE(std::string(Error_GetLast()).find("ERROR: Can not assign a path to itself!"), std::string::npos);
    EXPECT_EQ(Path_Get(a)->GetCount(), 2);
}

TEST_F(PathListTest, BuiltChunkReadsBackWithNamesAndUnclampedPrecision)
{
    BuiltPaths built;
    std::string error;
    ASSERT_TRUE(Build(kManifest, built, error)) << error;
    Loader_ClearFailure();
    ASSERT_TRUE(Path_Load(*built.path)) << Loader_FailureText();
    EXPECT_EQ(Path_Count(), 3);
    EXPECT_FALSE(Path_Exists(1));
    EXPECT_EQ(Path_Find("pth_line"), 2);
    const CPath* loop = Path_Get(0);
    ASSERT_NE(loop, nullptr);
    EXPECT_STREQ(Path_GetName(0), "pth_loop");
    EXPECT_EQ(loop->GetKind(), 1);
    EXPECT_TRUE(loop->GetClosed());
    EXPECT_EQ(loop->GetPrecision(), 12);
    ASSERT_EQ(loop->GetCount(), 3);
    EXPECT_EQ(loop->GetPoint(1).x, 100.0f);
    EXPECT_EQ(loop->GetPoint(1).speed, 50.0f);
    const CPath* line = Path_Get(2);
    EXPECT_FALSE(line->GetClosed());
    EXPECT_EQ(line->GetKind(), 0);
    EXPECT_FLOAT_EQ(line->GetLength(), 60.0f);
    // A path made later takes the next slot.
    EXPECT_EQ(Path_Add(), 3);
}

TEST_F(PathListTest, DamagedRecordsAreRefusedWithTheLoadersMessage)
{
    struct Case {
        const char* what;
        void (*damage)(BuiltPaths&, uint32_t rec);
    };
    const Case cases[] = {
        {"point count past the file",
         [](BuiltPaths& b, uint32_t rec) { memset(b.bytes.data() + rec + 16, 0x7F, 4); }},
        {"record offset past the file",
         [](BuiltPaths& b, uint32_t) { memset(const_cast<uint8_t*>(b.path->content) + 4, 0x7F, 4); }},
        {"path count past the chunk",
         [](BuiltPaths& b, uint32_t) { memset(const_cast<uint8_t*>(b.path->content), 0x40, 4); }},
        {"name outside the file", [](BuiltPaths& b, uint32_t rec) { memset(b.bytes.data() + rec, 0xFF, 4); }},
    };
    for (const Case& c : cases) {
        BuiltPaths built;
        std::string error;
        ASSERT_TRUE(Build(kManifest, built, error)) << error;
        const uint32_t rec = Wad_Read32(built.path->content + 4);
        c.damage(built, rec);
        Loader_ClearFailure();
        EXPECT_FALSE(Path_Load(*built.path)) << c.what;
        EXPECT_TRUE(Loader_Failed()) << c.what;
        EXPECT_NE(std::string(Loader_FailureText()).find("PATH"), std::string::npos) << Loader_FailureText();
    }
}
