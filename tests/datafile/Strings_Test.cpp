// The string chunk: table, records and the references into it.
#include "TestReader.h"
#include "datafile/DataFile.h"

using namespace datafile;

TEST(DataFileStrings, TableRecordsAndSharing)
{
    CDataFileBuilder b;
    EXPECT_EQ(b.AddString("hello"), 0);
    EXPECT_EQ(b.AddString(""), 1);
    EXPECT_EQ(b.AddString("a longer text, with UTF-8: \xC3\xA9"), 2);
    EXPECT_EQ(b.AddString("hello"), 0);
    b.Header().gameName = "hello";   // shares record 0
    b.Header().configName = "cfg";   // appended after the explicit strings
    std::vector<uint8_t> bytes;
    std::string error;
    SLayout layout;
    ASSERT_TRUE(b.Build(bytes, error, &layout)) << error;
    CTestFile f(bytes);
    const uint32_t s = f.At("STRG");
    ASSERT_EQ(f.U32(s), 4u);
    const std::vector<std::string> texts = {"hello", "", "a longer text, with UTF-8: \xC3\xA9", "cfg"};
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t rec = f.U32(s + 4 + 4 * i);
        EXPECT_EQ(rec % 4, 0u);
        ASSERT_TRUE(f.Inside("STRG", rec, 4 + uint32_t(texts[i].size()) + 1));
        EXPECT_EQ(f.U32(rec), texts[i].size());
        EXPECT_EQ(f.Str(rec + 4), texts[i]);
        EXPECT_EQ(layout.TextOffset(static_cast<int32_t>(i)), rec + 4);
    }
    const uint32_t g = f.At("GEN8");
    EXPECT_EQ(f.U32(g + 40), f.U32(s + 4) + 4);        // game name -> text of record 0
    EXPECT_EQ(f.U32(g + 8), f.U32(s + 4 + 12) + 4);    // config name -> record 3
}

TEST(DataFileStrings, NulInsideATextIsRefused)
{
    CDataFileBuilder b;
    b.AddString(std::string("a\0b", 3));
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(b.Build(bytes, error));
    EXPECT_NE(error.find("strings[0]"), std::string::npos) << error;
}
