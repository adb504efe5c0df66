#include <gtest/gtest.h>

#include <string>

#include "support/FileTestTree.h"
#include "library/ini/IniFile.h"
#include "Ini_Support.h"
#include "library/file/LoadSave.h"
#include "runtime/MemoryManager.h"

namespace {

std::string TextOf(IniFile& ini)
{
    char* t = ini.ToText();
    std::string s(t);
    LX_FREE(t);
    return s;
}

std::string Value(IniFile& ini, const char* section, const char* key)
{
    const char* v = ini.ReadText(section, key, nullptr);
    return v ? std::string(v) : std::string("<missing>");
}

struct IniCase {
    const char* what;
    const char* text;
    const char* section;
    const char* key;
    const char* value;  // "<missing>" when the key must not exist
};

TEST(IniFileTest, ParsingTable)
{
    const IniCase cases[] = {
        {"inline comment", "[A]\nx = 5 ; note\n", "A", "x", "5"},
        {"hash comment", "[A]\nx=abc#def\n", "A", "x", "abc"},
        {"quoted keeps blanks", "[A]\nx=\"  v  \"\n", "A", "x", "  v  "},
        {"single quotes", "[A]\nx='a;b#c'\n", "A", "x", "a;b#c"},
        {"unquoted loses trailing blanks", "[A]\nx=  v \t \n", "A", "x", "v"},
        {"rest after closing quote skipped", "[A]\nx=\"a\" trailing\ny=2\n", "A", "y", "2"},
        {"unclosed quote ends at the line", "[A]\nx=\"abc\ny=2\n", "A", "x", "abc"},
        {"no value on the line", "[A]\nx=\ny=2\n", "A", "x", "<missing>"},
        {"no value: next key still read", "[A]\nx=\ny=2\n", "A", "y", "2"},
        {"comment after equals drops the key", "[A]\nx= ;c\n", "A", "x", "<missing>"},
        {"empty quoted value", "[A]\nx=\"\"\n", "A", "x", ""},
        {"key before first section ignored", "k=1\n[A]\nx=1\n", "A", "k", "<missing>"},
        {"key before first section not global", "k=1\n[A]\n", "", "k", "<missing>"},
        {"later duplicate key wins", "[A]\nx=1\nx=2\n", "A", "x", "2"},
        {"later duplicate section wins", "[A]\nx=1\n[A]\nx=2\n", "A", "x", "2"},
        {"names keep case", "[A]\nKey=1\n", "A", "key", "<missing>"},
        {"section names keep case", "[A]\nx=1\n", "a", "x", "<missing>"},
        {"comment line then key with LF", "[A]\n; comment\nkey=val\n", "A", "key", "val"},
        {"comment line then key with CRLF", "[A]\r\n# c\r\nkey=val\r\n", "A", "key", "val"},
        {"CR ends an unquoted value", "[A]\r\nx=1 \r\n", "A", "x", "1"},
        {"byte order mark", "\xEF\xBB\xBF[A]\nx=1\n", "A", "x", "1"},
        {"section name blanks kept", "[ A ]\nx=1\n", " A ", "x", "1"},
        {"key name trimmed", "[A]\n  x \t= 1\n", "A", "x", "1"},
        {"value at end of text", "[A]\nx=7", "A", "x", "7"},
        {"unclosed section header ends the parse", "[A]\nx=1\n[B\ny=2\n", "A", "x", "1"},
        {"no sections at all", "x=1\n", "A", "x", "<missing>"},
        {"equals sign inside value", "[A]\nurl=a=b\n", "A", "url", "a=b"},
    };
    for (const IniCase& c : cases) {
        IniFile ini;
        ini.ParseText(c.text);
        EXPECT_EQ(Value(ini, c.section, c.key), c.value) << c.what;
    }
}

TEST(IniFileTest, UnclosedSectionHeaderKeepsWhatCameBefore)
{
    IniFile ini;
    ini.ParseText("[A]\nx=1\n[B\ny=2\n");
    EXPECT_EQ(ini.FindSection("B"), nullptr);
    EXPECT_EQ(ini.FindKey("A", "y"), nullptr);
}

TEST(IniFileTest, TextOutputReversesOrderAndQuotesValues)
{
    IniFile ini;
    ini.ParseText("[S1]\na=1\nb=2\n[S2]\nc = three\n");
    EXPECT_EQ(TextOf(ini), "[S2]\r\nc=\"three\"\r\n[S1]\r\nb=\"2\"\r\na=\"1\"\r\n");
    // Reading the output again restores the file's order.
    IniFile again;
    again.ParseText(TextOf(ini).c_str());
    EXPECT_EQ(TextOf(again), "[S1]\r\na=\"1\"\r\nb=\"2\"\r\n[S2]\r\nc=\"three\"\r\n");

    // Two sections of one name are both written back.
    IniFile dup;
    dup.ParseText("[A]\nx=1\n[A]\nx=2\n");
    EXPECT_EQ(TextOf(dup), "[A]\r\nx=\"2\"\r\n[A]\r\nx=\"1\"\r\n");

    size_t len = 0;
    char* t = again.ToText(&len);
    EXPECT_EQ(len, std::string(t).size());
    LX_FREE(t);
}

TEST(IniFileTest, WritesAndDeletes)
{
    IniFile ini;
    ini.ParseText("[A]\nx=1\n");
    EXPECT_FALSE(ini.IsDirty());
    EXPECT_TRUE(ini.Write("A", "x", "2"));
    EXPECT_TRUE(ini.Write("A", "y", nullptr));
    EXPECT_TRUE(ini.Write("B", "z", "3"));
    EXPECT_TRUE(ini.IsDirty());
    EXPECT_EQ(TextOf(ini), "[B]\r\nz=\"3\"\r\n[A]\r\ny=\"\"\r\nx=\"2\"\r\n");
    EXPECT_EQ(ini.ReadInt("B", "z", -1), 3);
    EXPECT_EQ(ini.ReadInt("B", "q", -1), -1);

    EXPECT_TRUE(ini.DeleteKey("A", "x"));
    EXPECT_FALSE(ini.DeleteKey("A", "x"));
    EXPECT_TRUE(ini.DeleteSection("B"));
    EXPECT_FALSE(ini.DeleteSection("B"));
    EXPECT_EQ(TextOf(ini), "[A]\r\ny=\"\"\r\n");

    // Nothing is escaped: a quote inside a value does not read back the same.
    ini.Write("A", "q", "say \"hi\"");
    IniFile back;
    back.ParseText(TextOf(ini).c_str());
    EXPECT_EQ(Value(back, "A", "q"), "say ");
}

struct IniFilesTest : ::testing::Test {
    FileTestTree t;
    void SetUp() override { LoadSave_SetWorkingFolder(t.game.c_str()); }
    void TearDown() override
    {
        LX_FREE(Ini_Close());
        LoadSave_SetWorkingFolder(nullptr);
    }
};

TEST_F(IniFilesTest, LoadsSaveAreaFirstAndWritesBackThere)
{
    FileTestTree::Put(t.game + "User_data.zqx", "[game_settings]\nmusic=1\n");
    {
        IniFile ini("User_data.zqx", false);
        EXPECT_EQ(ini.ReadInt("game_settings", "music", -1), 1);
        EXPECT_EQ(ini.GetFileName(), std::string("User_data.zqx"));
        ini.Write("game_settings", "music", "0");
        LX_FREE(ini.ToText());
    }
    EXPECT_EQ(FileTestTree::Get(t.save + "User_data.zqx"), "[game_settings]\r\nmusic=\"0\"\r\n");
    EXPECT_EQ(FileTestTree::Get(t.game + "User_data.zqx"), "[game_settings]\nmusic=1\n");
    IniFile again("User_data.zqx", true);
    EXPECT_EQ(again.ReadInt("game_settings", "music", -1), 0);
}

TEST_F(IniFilesTest, CoresWriteBackOnlyWhenChanged)
{
    // Opened and never changed: never written, even when missing.
    Ini_Open("never.ini");
    EXPECT_EQ(Ini_ReadReal("A", "x", 4.5), 4.5);
    char* text = Ini_Close();
    EXPECT_STREQ(text, "");
    LX_FREE(text);
    EXPECT_FALSE(FileTestTree::Exists(t.save + "never.ini"));

    // Changed, then replaced by another open: written back.
    Ini_Open("Level/data.zqd");
    EXPECT_TRUE(Ini_WriteReal("Header", "version", 1));
    EXPECT_TRUE(Ini_WriteString("Header", "name", "My level"));
    Ini_Open("other.ini");
    EXPECT_EQ(FileTestTree::Get(t.save + "Level/data.zqd"),
              "[Header]\r\nname=\"My level\"\r\nversion=\"1.000000\"\r\n");

    // Delete counts as a change.
    Ini_Open("Level/data.zqd");
    EXPECT_TRUE(Ini_KeyExists("Header", "name"));
    EXPECT_TRUE(Ini_SectionExists("Header"));
    Ini_KeyDelete("Header", "name");
    text = Ini_Close();
    EXPECT_STREQ(text, "[Header]\r\nversion=\"1.000000\"\r\n");
    LX_FREE(text);
    EXPECT_EQ(FileTestTree::Get(t.save + "Level/data.zqd"), "[Header]\r\nversion=\"1.000000\"\r\n");

    // Made from a text: never written.
    Ini_OpenFromString("[A]\nx=abc\n");
    EXPECT_EQ(Ini_ReadReal("A", "x", 9), 0.0);  // not a number: 0, not the default
    EXPECT_STREQ(Ini_ReadString("A", "x", "d"), "abc");
    EXPECT_STREQ(Ini_ReadString("A", "nope", "d"), "d");
    Ini_WriteString("A", "y", "1");
    text = Ini_Close();
    EXPECT_STREQ(text, "[A]\r\ny=\"1\"\r\nx=\"abc\"\r\n");
    LX_FREE(text);
    Ini_OpenFromString(nullptr);
    EXPECT_FALSE(Ini_SectionExists("A"));
}

TEST_F(IniFilesTest, FlushCommandWritesAtOnce)
{
    Ini_Open("flush.ini");
    Ini_WriteString("S", "k", "v");
    EXPECT_FALSE(FileTestTree::Exists(t.save + "flush.ini"));
    Ini_WriteString("SYSTEM_COMMAND", "INI_FILE_FLUSH", "LATER");
    EXPECT_FALSE(FileTestTree::Exists(t.save + "flush.ini"));
    Ini_WriteString("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW");
    EXPECT_EQ(FileTestTree::Get(t.save + "flush.ini"), "[S]\r\nk=\"v\"\r\n");
    EXPECT_FALSE(Ini_SectionExists("SYSTEM_COMMAND"));
}

TEST_F(IniFilesTest, NoIniOpenReportsAndFallsBack)
{
    LX_FREE(Ini_Close());
    ini_test::RuntimeReports reports;
    char* text = Ini_Close();
    EXPECT_STREQ(text, "");
    LX_FREE(text);
    EXPECT_EQ(reports.Take(""), 0);

    EXPECT_EQ(Ini_ReadReal("A", "x", 3), 3.0);
    EXPECT_EQ(Ini_ReadString("A", "x", "d"), nullptr);
    EXPECT_FALSE(Ini_WriteReal("A", "x", 1));
    EXPECT_FALSE(Ini_KeyExists("A", "x"));
    EXPECT_EQ(reports.Take("Trying to read from undefined INI file"), 4);
    Ini_SectionDelete("A");
    EXPECT_EQ(reports.Take("Trying to change undefined INI file"), 1);
    EXPECT_FALSE(Error_IsAborting());
    Ini_Open(nullptr);
    EXPECT_EQ(Ini_Current(), nullptr);
}

TEST_F(IniFilesTest, WriteBackThatCannotBeCreatedIsDropped)
{
    std::filesystem::create_directories(t.save + "blocked.ini");  // a folder in the way
    Ini_Open("blocked.ini");
    Ini_WriteString("A", "x", "1");
    char* text = Ini_Close();
    EXPECT_STREQ(text, "[A]\r\nx=\"1\"\r\n");
    LX_FREE(text);
}

}  // namespace
