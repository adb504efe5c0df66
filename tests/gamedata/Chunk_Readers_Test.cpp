// The chunk walk's table of readers: registration by tag, replacement, and
// that every chunk our data files hold has a reader once the engine's hooks
// are installed.
#include <gtest/gtest.h>

#include "gamedata/Chunk_Readers.h"

namespace {
int g_Calls = 0;
void CountingReader(const WadChunk&) { ++g_Calls; }
void OtherReader(const WadChunk&) { g_Calls += 100; }
}  // namespace

TEST(ChunkReaders, RegistersReplacesAndRefusesBadTags)
{
    const ChunkReader installed = Chunk_FindReader("ZZZY");
    ASSERT_EQ(installed, nullptr);
    EXPECT_TRUE(Chunk_RegisterReader("ZZZY", CountingReader));
    EXPECT_EQ(Chunk_FindReader("ZZZY"), CountingReader);
    EXPECT_TRUE(Chunk_RegisterReader("ZZZY", OtherReader));  // a later registration wins
    EXPECT_EQ(Chunk_FindReader("ZZZY"), OtherReader);

    for (const char* bad : {"", "ABC", "ABCDE"}) {
        EXPECT_FALSE(Chunk_RegisterReader(bad, CountingReader)) << bad;
        EXPECT_EQ(Chunk_FindReader(bad), nullptr) << bad;
    }
    EXPECT_FALSE(Chunk_RegisterReader(nullptr, CountingReader));
    EXPECT_FALSE(Chunk_RegisterReader("ZZZX", nullptr));
    EXPECT_EQ(Chunk_FindReader(nullptr), nullptr);
}

TEST(ChunkReaders, EveryKnownChunkHasAReaderAfterTheHooksAreInstalled)
{
    // The test program installs the engine's hooks before any test runs.
    for (const char* tag : {"GEN8", "GEN7", "GENL", "OPTN", "LANG", "EXTN", "SOND", "AGRP", "AUDO", "SPRT",
                            "BGND", "FONT", "PATH", "SCPT", "TMLN", "OBJT", "ROOM", "SHDR", "EMBI", "TGIN",
                            "CODE", "FUNC", "TXTR", "GLOB", "TPAG", "LXEN", "STRG", "VARI", "DAFL", "HELP",
                            "RASP", "PSPS", "STAT"})
        EXPECT_NE(Chunk_FindReader(tag), nullptr) << tag;
}

TEST(ChunkReaders, KeepListChecksItsCountAgainstTheChunk)
{
    const uint8_t good[] = {2, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0};
    WadChunk c = {"GLOB", 8, sizeof good, good};
    const uint8_t* entries = nullptr;
    int32_t n = -1;
    ASSERT_TRUE(Chunk_KeepList(c, &entries, &n));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(entries, good + 4);

    const uint8_t tooLong[] = {3, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0};
    c = {"GLOB", 8, sizeof tooLong, tooLong};
    EXPECT_FALSE(Chunk_KeepList(c, &entries, &n));
    Loader_ClearFailure();
}
