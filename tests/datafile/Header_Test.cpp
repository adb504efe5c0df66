// The container and the header chunk, read back with plain offsets.
#include "TestReader.h"
#include "datafile/DataFile.h"

using namespace datafile;

namespace {

CTestFile BuildOk(CDataFileBuilder& b, SLayout* layout = nullptr)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(b.Build(bytes, error, layout)) << error;
    return CTestFile(std::move(bytes));
}

std::string BuildError(CDataFileBuilder& b)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(b.Build(bytes, error));
    EXPECT_TRUE(bytes.empty());
    return error;
}

} // namespace

TEST(DataFileContainer, MinimalFileIsHeaderThenStrings)
{
    CDataFileBuilder b;
    CTestFile f = BuildOk(b);
    EXPECT_EQ(f.Tags(), (std::vector<std::string>{"GEN8", "STRG"}));
    EXPECT_EQ(f.chunks[0].content, 16u);   // "FORM", length, "GEN8", length
}

TEST(DataFileContainer, ChunkOrderKeepsReaderDependencies)
{
    CDataFileBuilder b;
    b.SetOptions(SOptions());
    b.SetLanguages({std::string("English")});
    const int32_t code = b.AddCode({"lxs_Script_a", {0, 0, 0, 0x9C}, 0, 0, 0, -1, 0});
    b.AddScript("a", code);
    b.AddGlobalScript(code);
    b.AddEndScript(code);
    b.AddTexturePage({});
    b.AddTextureItem({});
    b.AddTextureGroup({"Default", {0}, {}, {}, {}, {}});
    b.AddEmbeddedImage({"pt_shape_disk", 0});
    b.AddRawChunk("DAFL", {});
    b.AddRawChunk("ZZZZ", {1, 2, 3});
    CTestFile f = BuildOk(b);
    const std::vector<std::string> expected = {"GEN8", "OPTN", "LANG", "SCPT", "GLOB", "LXEN", "EMBI", "TPAG",
                                               "TGIN", "CODE", "VARI", "FUNC", "STRG", "TXTR", "DAFL", "ZZZZ"};
    EXPECT_EQ(f.Tags(), expected);
    for (const STestChunk& c : f.chunks)
        EXPECT_EQ(c.content % 4, 0u) << c.tag;
    // Raw chunks are written as given, a zero-length one included.
    EXPECT_EQ(f.Find("DAFL")->length, 0u);
    ASSERT_EQ(f.Find("ZZZZ")->length, 3u);
    EXPECT_EQ(f.b[f.At("ZZZZ") + 2], 3);
}

TEST(DataFileContainer, HeaderTagsAndBadTags)
{
    for (const char* tag : {"GEN7", "GENL"}) {
        CDataFileBuilder b;
        b.Header().tag = tag;
        CTestFile f = BuildOk(b);
        EXPECT_EQ(f.chunks[0].tag, tag);
    }
    CDataFileBuilder b;
    b.Header().tag = "GEN9";
    EXPECT_NE(BuildError(b).find("header.tag"), std::string::npos);
    CDataFileBuilder r;
    r.AddRawChunk("TOOLONG", {});
    EXPECT_NE(BuildError(r).find("four characters"), std::string::npos);
}

// Every header field at its offset, for each format version that moves the room order.
TEST(DataFileHeader, FieldsByFormatVersion)
{
    struct SCase
    {
        int v;
        uint32_t r;
    };
    const SCase cases[] = {{5, 36},   {7, 36},   {8, 100},  {9, 100},  {10, 104}, {11, 112},
                           {12, 120}, {13, 124}, {14, 128}, {15, 128}, {17, 128}};
    for (const SCase& c : cases) {
        SCOPED_TRACE("format version " + std::to_string(c.v));
        EXPECT_EQ(Header_RoomOrderOffset(c.v), c.r);
        CDataFileBuilder b;
        SHeader& h = b.Header();
        h.disableDebugger = 1;
        h.formatVersion = static_cast<uint8_t>(c.v);
        h.overlayName = "Overlay";
        h.configName = "Release";
        h.firstInstanceId = 100123;
        h.firstTileId = 10000456;
        h.gameId = 0x1234567;
        for (int i = 0; i < 12; ++i)
            h.afterGameId[i] = static_cast<uint8_t>(0xA0 + i);
        h.windowWidth = 1280;
        h.windowHeight = 720;
        h.optionFlags = HEADER_FLAG_FULLSCREEN | HEADER_FLAG_COLLECTED_OBJECTS | HEADER_FLAG_SPLASH;
        h.displayName = "Kestra Quest";
        h.featureFlagsLow = 0x80000004u;
        h.featureFlagsHigh = FEATURE_HIGH_OBJECT_LIST;
        h.steamAppId = 480;
        h.roomOrder = {3, 1, 2};
        h.gameSpeed = 59.5f;
        if (c.v <= 7) {
            h.majorVersion = 0;   // the room order covers offsets 40 and 44
        } else {
            h.gameName = "Kestra";
            h.majorVersion = 2;
        }
        CTestFile f = BuildOk(b);
        const uint32_t g = f.At("GEN8");
        const uint32_t len = f.Find("GEN8")->length;
        EXPECT_EQ(f.b[g + 0], 1);
        EXPECT_EQ(f.b[g + 1], c.v);
        EXPECT_EQ(f.Str(f.U32(g + 4)), "Overlay");
        EXPECT_EQ(f.Str(f.U32(g + 8)), "Release");
        EXPECT_EQ(f.I32(g + 12), 100123);
        EXPECT_EQ(f.I32(g + 16), 10000456);
        EXPECT_EQ(f.I32(g + 20), 0x1234567);
        EXPECT_EQ(f.b[g + 24], 0xA0);
        EXPECT_EQ(f.b[g + 35], 0xAB);
        // Room order.
        EXPECT_EQ(f.U32(g + c.r), 3u);
        EXPECT_EQ(f.I32(g + c.r + 4), 3);
        EXPECT_EQ(f.I32(g + c.r + 8), 1);
        EXPECT_EQ(f.I32(g + c.r + 12), 2);
        if (c.v > 7) {
            EXPECT_EQ(f.Str(f.U32(g + 40)), "Kestra");
            EXPECT_EQ(f.I32(g + 44), 2);
            EXPECT_EQ(f.I32(g + 60), 1280);
            EXPECT_EQ(f.I32(g + 64), 720);
            EXPECT_EQ(f.U32(g + 68), 0x18001u);
        }
        if (c.v > 9) {
            EXPECT_EQ(f.Str(f.U32(g + 100)), "Kestra Quest");
        }
        if (c.v >= 12) {
            EXPECT_EQ(f.U32(g + 112), 0x80000004u);
            EXPECT_EQ(f.U32(g + 116), 0x2000000u);
        }
        if (c.v > 12) {
            EXPECT_EQ(f.I32(g + 120), 480);
        }
        if (c.v > 13) {
            EXPECT_EQ(len, c.r + 4 + 12 + 40 + 4);
            EXPECT_EQ(f.F32(g + c.r + 44 + 12), 59.5f);
        } else {
            EXPECT_EQ(len, std::max<uint32_t>(c.r + 4 + 12, 48));
        }
        // Bytes the readers skip stay zero.
        for (uint32_t off : {2u, 3u})
            EXPECT_EQ(f.b[g + off], 0);
        if (c.v > 7) {
            for (uint32_t off = 48; off < 60; ++off)
                EXPECT_EQ(f.b[g + off], 0) << off;
        }
    }
}

TEST(DataFileHeader, NoneTextsAreZeroAndEmptyTextsAreRecords)
{
    CDataFileBuilder b;
    b.Header().configName.reset();
    b.Header().displayName = "";
    CTestFile f = BuildOk(b);
    const uint32_t g = f.At("GEN8");
    EXPECT_EQ(f.U32(g + 8), 0u);
    EXPECT_EQ(f.U32(g + 40), 0u);
    const uint32_t display = f.U32(g + 100);
    ASSERT_TRUE(f.Inside("STRG", display - 4, 5));
    EXPECT_EQ(f.U32(display - 4), 0u);
    EXPECT_EQ(f.b[display], 0);
}

TEST(DataFileHeader, EmptyRoomOrderAndDefaults)
{
    CDataFileBuilder b;
    CTestFile f = BuildOk(b);
    const uint32_t g = f.At("GEN8");
    EXPECT_EQ(f.b[g + 1], kNewCodeLayoutVersion);
    EXPECT_EQ(f.U32(g + 128), 0u);
    EXPECT_EQ(f.I32(g + 44), 2);
    EXPECT_EQ(f.F32(g + 128 + 44), 60.0f);
}

TEST(DataFileHeader, OldVersionRoomOrderMayNotHideFields)
{
    CDataFileBuilder b;
    b.Header().formatVersion = 7;
    b.Header().roomOrder = {0};
    EXPECT_NE(BuildError(b).find("room order over the game name"), std::string::npos);   // major version 2

    CDataFileBuilder k;
    k.Header().formatVersion = 6;
    k.Header().afterGameId[13] = 1;
    EXPECT_NE(BuildError(k).find("after the game id"), std::string::npos);

    // Without rooms a version-7 header still carries the game name and major version.
    CDataFileBuilder e;
    e.Header().formatVersion = 7;
    e.Header().gameName = "Old";
    CTestFile f = BuildOk(e);
    const uint32_t g = f.At("GEN8");
    EXPECT_EQ(f.Find("GEN8")->length, 48u);
    EXPECT_EQ(f.U32(g + 36), 0u);
    EXPECT_EQ(f.Str(f.U32(g + 40)), "Old");
    EXPECT_EQ(f.I32(g + 44), 2);
}
