// The high-score table: insertion order, the file's layout, reading foreign
// or damaged files, and saving only when an insertion changed the table.
#include <gtest/gtest.h>

#include <string>

#include "library/misc/HighScore.h"
#include "support/FileTestTree.h"

namespace {
struct HighScoreTest : ::testing::Test {
    FileTestTree tree;
    void SetUp() override
    {
        HighScore_Display() = HighScoreDisplay{};
        HighScore_Clear();
        HighScore_Encode();  // clears the changed flag
    }
    void TearDown() override
    {
        HighScore_Encode();
        HighScore_Display() = HighScoreDisplay{};
        HighScore_Clear();
    }
    static std::string Names()
    {
        std::string out;
        for (int i = 1; i <= kHighScoreEntries; ++i) {
            const char* n = HighScore_GetName(i);
            out += (n ? n : "(none)") + std::string(":") + std::to_string(HighScore_GetValue(i)) + " ";
        }
        return out;
    }
};
}  // namespace

TEST_F(HighScoreTest, EqualScoresGoAfterAndOnlyGreaterOnesEnter)
{
    HighScore_Add("zero", 0);
    EXPECT_FALSE(HighScore_Changed());
    HighScore_Add("a", 100);
    HighScore_Add("b", 50);
    HighScore_Add("c", 100);
    EXPECT_TRUE(HighScore_Changed());
    EXPECT_EQ(Names(),
              "a:100 c:100 b:50 <nobody>:0 <nobody>:0 <nobody>:0 <nobody>:0 <nobody>:0 <nobody>:0 <nobody>:0 ");
    for (int i = 0; i < 10; ++i) HighScore_Add("x", 200 + i);
    EXPECT_EQ(HighScore_GetValue(1), 209);
    EXPECT_EQ(HighScore_GetValue(10), 200);
    HighScore_Add("low", 150);
    EXPECT_EQ(HighScore_GetValue(10), 200);

    // Clearing uses the current default name and does not mark a change.
    HighScore_Encode();
    HighScore_Display().nobody = "-";
    HighScore_Clear();
    EXPECT_FALSE(HighScore_Changed());
    EXPECT_STREQ(HighScore_GetName(4), "-");
}

TEST_F(HighScoreTest, FileLayoutRoundTripsAndSavesOnlyWhenChanged)
{
    HighScore_Add("abcde", 7);
    HighScore_Add("", 5);
    const std::string bytes = HighScore_Encode();
    // "HISC", length, then n, name, 0xF0 padding to four, score.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 4), "HISC");
    EXPECT_EQ(uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8, int(bytes.size()));
    EXPECT_EQ(std::string(bytes.data() + 8, 4), std::string("\x05\0\0\0", 4));
    EXPECT_EQ(bytes.substr(12, 8), std::string("abcde\xF0\xF0\xF0", 8));
    EXPECT_EQ(std::string(bytes.data() + 20, 4), std::string("\x07\0\0\0", 4));
    // An empty name is n = 0 followed at once by its score.
    EXPECT_EQ(std::string(bytes.data() + 24, 8), std::string("\0\0\0\0\x05\0\0\0", 8));

    HighScore_Clear();
    ASSERT_TRUE(HighScore_Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_STREQ(HighScore_GetName(1), "abcde");
    EXPECT_EQ(HighScore_GetName(2), nullptr);
    EXPECT_EQ(HighScore_GetValue(2), 5);

    // Saving happens only after an insertion, into the save folder.
    HighScore_SaveIfChanged();
    EXPECT_FALSE(FileTestTree::Exists(tree.save + "hiscore.dat"));
    HighScore_Add("new", 99);
    HighScore_FreeAll();
    ASSERT_TRUE(FileTestTree::Exists(tree.save + "hiscore.dat"));
    HighScore_Clear();
    HighScore_Load();
    EXPECT_STREQ(HighScore_GetName(1), "new");
    EXPECT_FALSE(HighScore_Changed());
}

TEST_F(HighScoreTest, ForeignTruncatedOrOverlongFilesLeaveTheTable)
{
    HighScore_Add("keep", 10);
    const std::string good = HighScore_Encode();
    std::string longer = good;
    longer[4] = char(good.size() + 1);  // claims more than the file holds
    std::string bigName = good;
    bigName[8] = char(0x01);            // n = 257
    bigName[9] = char(0x01);
    struct Case {
        const char* what;
        std::string bytes;
        bool read;
    } cases[] = {
        {"foreign", "HISX" + good.substr(4), false},
        {"too short", "HIS", false},
        {"length past the end", longer, false},
        {"name above 256 stops at once", bigName, true},
    };
    for (const Case& c : cases) {
        HighScore_Clear();
        HighScore_Add("before", 3);
        EXPECT_EQ(HighScore_Decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.read) << c.what;
        EXPECT_STREQ(HighScore_GetName(1), "before") << c.what;
        EXPECT_FALSE(HighScore_Changed()) << c.what;
    }
}
