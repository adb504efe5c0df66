// The ".trdebug" side file.
#include "TestReader.h"
#include "datafile/DebugInfo.h"

using namespace datafile;

TEST(DataFileDebugInfo, ChunksAndTables)
{
    CDebugInfoBuilder d;
    d.SetCodeCount(3);
    d.SetLineTable(0, {{0, 10}, {8, 25}, {8, 30}, {20, 31}});
    d.SetLineTable(2, {});
    d.SetSource(0, "var a = 1;\nshow(a);");
    d.SetSource(1, "");
    d.AddInstanceName(std::string("inst_A1"));
    d.AddInstanceName(std::nullopt);
    d.AddInstanceName(std::string("inst_B2"));
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(d.Build(bytes, error)) << error;
    CTestFile f(bytes);
    EXPECT_EQ(f.Tags(), (std::vector<std::string>{"DBGI", "SCPT", "INST"}));

    const uint32_t g = f.At("DBGI");
    ASSERT_EQ(f.U32(g), 3u);
    const uint32_t t0 = f.U32(g + 4);
    ASSERT_TRUE(f.Inside("DBGI", t0, 4 + 32));
    EXPECT_EQ(f.U32(t0), 8u);   // a word count
    EXPECT_EQ(f.U32(t0 + 4), 0u);
    EXPECT_EQ(f.U32(t0 + 8), 10u);
    EXPECT_EQ(f.U32(t0 + 28), 20u);
    EXPECT_EQ(f.U32(t0 + 32), 31u);
    EXPECT_EQ(f.U32(g + 8), 0u);
    const uint32_t t2 = f.U32(g + 12);
    ASSERT_TRUE(f.Inside("DBGI", t2, 4));
    EXPECT_EQ(f.U32(t2), 0u);

    const uint32_t s = f.At("SCPT");
    ASSERT_EQ(f.U32(s), 3u);
    EXPECT_EQ(f.Str(f.U32(s + 4)), "var a = 1;\nshow(a);");
    const uint32_t empty = f.U32(s + 8);
    ASSERT_TRUE(f.Inside("SCPT", empty, 1));
    EXPECT_EQ(f.Str(empty), "");
    EXPECT_EQ(f.U32(s + 12), 0u);

    // Instance names: entry -> word -> text, all from the start of the side file.
    const uint32_t n = f.At("INST");
    ASSERT_EQ(f.U32(n), 3u);
    const uint32_t e0 = f.U32(n + 4);
    ASSERT_TRUE(f.Inside("INST", e0, 4));
    EXPECT_EQ(f.Str(f.U32(e0)), "inst_A1");
    EXPECT_EQ(f.U32(n + 8), 0u);
    EXPECT_EQ(f.Str(f.U32(f.U32(n + 12))), "inst_B2");
}

TEST(DataFileDebugInfo, CountDefaultsAndRefusals)
{
    CDebugInfoBuilder d;
    d.SetSource(4, "x");
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(d.Build(bytes, error)) << error;
    CTestFile f(bytes);
    EXPECT_EQ(f.U32(f.At("DBGI")), 5u);
    EXPECT_EQ(f.U32(f.At("SCPT")), 5u);
    EXPECT_EQ(f.U32(f.At("INST")), 0u);

    CDebugInfoBuilder unordered;
    unordered.SetLineTable(0, {{8, 1}, {4, 2}});
    EXPECT_FALSE(unordered.Build(bytes, error));
    EXPECT_NE(error.find("not in code-offset order"), std::string::npos);

    CDebugInfoBuilder outside;
    outside.SetCodeCount(1);
    outside.SetSource(1, "x");
    EXPECT_FALSE(outside.Build(bytes, error));
    EXPECT_NE(error.find("code entry 1 of 1"), std::string::npos);
}
