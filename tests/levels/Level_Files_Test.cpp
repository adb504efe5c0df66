// Level files without a room: record file names, the default level's text,
// the records of a text and of a single-file level, the reading of one
// record with its defaults, headers that never lie plain on disk and
// survive a failed write, what makes a header unusable, and level files that
// are no regular files refused without waiting on them, and records read
// through their folder resolved once exactly as each name resolved alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "levels/Level_Files.h"
#include "levels/Level_Records.h"
#include "levels/Levels_Cipher.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"
#include "runtime/Array_Ref.h"
#include "runtime/Value_Convert.h"
#include "support/FileTestTree.h"
#include "support/Script_Errors.h"

namespace {

TEST(LevelFilesTest, RecordFileNamesAndFolderNames)
{
    const struct {
        int64_t n;
        const char* name;
    } cases[] = {
        {0, "YTQ2YzNiNTRmMmM5ODcxY2Q4MWRhZjdhOTMyNDk5YzA=.zqol"},
        {1, "MDZkNDk2MzJjOWRjOWJjYjYyYWVhZWY5OTYxMmJhNmI=.zqol"},
    };
    for (const auto& c : cases) EXPECT_EQ(Level_RecordFileName(c.n), c.name) << c.n;
    // 44 characters of letters, digits and one "=" for every number.
    for (int64_t n : {2, 10, 12, 999, 123456}) {
        const std::string name = Level_RecordFileName(n);
        ASSERT_EQ(name.size(), 44u + 5u) << n;
        EXPECT_EQ(name.substr(43), "=.zqol");
        EXPECT_EQ(name.substr(0, 43).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
                  std::string::npos);
    }
    EXPECT_EQ(Level_FolderName(0), "[ZQL] 0\\");
    EXPECT_EQ(Level_FolderName(12), "[ZQL] 12\\");
}

TEST(LevelFilesTest, DefaultLevelIsByteExact)
{
    const std::string expected =
        "{ \"obj_type\": 1.000000, \"x\": 384.000000, \"y\": 224.000000 }|"
        "{ \"image_yscale\": 1.000000, \"obj_type\": 0.000000, \"image_angle\": 0.000000, \"x\":336, \"image_xscale\": 1.000000, \"ID\": 0.000000, \"y\": 272.000000 }|"
        "{ \"image_yscale\": 1.000000, \"obj_type\": 0.000000, \"image_angle\": 0.000000, \"x\":352, \"image_xscale\": 1.000000, \"ID\": 0.000000, \"y\": 272.000000 }|"
        "{ \"image_yscale\": 1.000000, \"obj_type\": 0.000000, \"image_angle\": 0.000000, \"x\":368, \"image_xscale\": 1.000000, \"ID\": 0.000000, \"y\": 272.000000 }|"
        "{ \"image_yscale\": 1.000000, \"obj_type\": 0.000000, \"image_angle\": 0.000000, \"x\":384, \"image_xscale\": 1.000000, \"ID\": 0.000000, \"y\": 272.000000 }|"
        "{ \"image_yscale\": 1.000000, \"obj_type\": 0.000000, \"image_angle\": 0.000000, \"x\":400, \"image_xscale\": 1.000000, \"ID\": 0.000000, \"y\": 272.000000 }|"
        "{ \"image_yscale\": 1.000000, \"obj_type\": 0.000000, \"image_angle\": 0.000000, \"x\":416, \"image_xscale\": 1.000000, \"ID\": 0.000000, \"y\": 272.000000 }|"
        "{ \"image_yscale\": 1.000000, \"obj_type\": 0.000000, \"image_angle\": 0.000000, \"x\":432, \"image_xscale\": 1.000000, \"ID\": 0.000000, \"y\": 272.000000 }|"
        "{ \"image_yscale\": 1.000000, \"obj_type\": 12.000000, \"image_angle\": 0.000000, \"x\": 416.000000, \"image_xscale\": 1.000000, \"y\": 256.000000 }|"
        "{ \"image_yscale\": 1.000000, \"obj_type\": 13.000000, \"image_angle\": 0.000000, \"x\": 352.000000, \"image_xscale\": 1.000000, \"y\": 240.000000 }|"
        "{ \"obj_type\": -1.000000, \"x\": 768.000000, \"y\": 496.000000 }|";
    EXPECT_EQ(Level_DefaultText(), expected);
    EXPECT_EQ(Level_SplitRecords(expected).size(), 11u);
}

TEST(LevelFilesTest, RecordsOfATextAndOfASingleFile)
{
    using V = std::vector<std::string>;
    const struct {
        std::string text;
        V records;
    } splits[] = {
        {"a|b|", V{"a", "b"}},
        {"a|b", V{"a"}},           // text after the last "|" is no record
        {"ab", V{}},
        {"a||b|", V{"a", "", "b"}},  // an empty record counts
        {"", V{}},
    };
    for (const auto& s : splits) EXPECT_EQ(Level_SplitRecords(s.text), s.records) << s.text;

    const struct {
        std::string plain;
        std::string records;
    } files[] = {
        {"{ \"x\": 1.0\r\n00, \"y\": 2 }|\n{ \"x\": 3 }|", "{ \"x\": 1.000, \"y\": 2 }|{ \"x\": 3 }|"},
        {"[Data]\r\nPant_div=\"0\"\r\n[Level]\r\nContent=\"" + Level_Base64("{ \"x\": 5 }|") + "\"\r\n", "{ \"x\": 5 }|"},
        {"[Level]\r\n", ""},
        {"", ""},
    };
    for (const auto& f : files) EXPECT_EQ(Level_RecordsOfSingleFile(f.plain), f.records) << f.plain;
    EXPECT_EQ(Level_FromBase64(Level_Base64("My level")), "My level");
}

// ---------------------------------------------------------------- one record

struct Parsed {
    LevelRecordParse parse;
    std::string why;
};

Parsed Parse(const std::string& text, bool editor, LevelRecord* r)
{
    RValue dp;
    RValue_SetUndefined(&dp);
    LevelRecord_DefaultDepths(&dp);
    Parsed p;
    p.parse = LevelRecord_Parse(text.c_str(), editor, &dp, r, &p.why);
    RValue_Release(&dp);
    return p;
}

std::string Shown(const RValue* v)
{
    if (v->Kind() == VALUE_UNDEFINED) return "undefined";
    if (v->Kind() == VALUE_STRING) return RValue_GetStringText(v);
    return Level_RealText(RValue_GetReal(v));
}

TEST(LevelRecordTest, DefaultsByTypeInThePlayRoomAndTheEditor)
{
    const struct {
        const char* text;
        bool editor;
        LevelRecordKey key;
        const char* value;
    } cases[] = {
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 8 }", false, REC_TIME, "0.700000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 9 }", false, REC_TIME, "2.000000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 16 }", true, REC_TIME, "2.000000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 3 }", false, REC_TIME, "1.000000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 3, \"time\": 4.5 }", false, REC_TIME, "4.500000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 14 }", false, REC_OBJ_SPEED, "2.000000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 14 }", true, REC_OBJ_SPEED, "5.000000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": -1 }", false, REC_DEPTH, "-257.000000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 0 }", false, REC_DEPTH, "-11.000000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 18 }", true, REC_DEPTH, "9.000000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 12, \"depth\": 40 }", false, REC_DEPTH, "40.000000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 14 }", false, REC_GR, "1.000000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 0 }", false, REC_ID, "undefined"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 1 }", false, REC_PANT_DIV, "0.000000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 1 }", false, REC_PLAYER_2_X, "0.000000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 1, \"pant_div\": 1 }", false, REC_PLAYER_2_Y, "undefined"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 1, \"pant_div\": 1, \"player_2_x\": 100 }", true, REC_PLAYER_2_X, "100.000000"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 0 }", false, REC_PANT_DIV, "undefined"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 0, \"image_angle\": 33.333333 }", false, REC_IMAGE_ANGLE, "33.333333"},
    };
    for (const auto& c : cases) {
        LevelRecord r;
        const Parsed p = Parse(c.text, c.editor, &r);
        ASSERT_EQ(p.parse, RECORD_VALUES) << c.text << " " << p.why;
        EXPECT_EQ(Shown(r[c.key]), c.value) << c.text << " key " << kLevelRecordKeys[c.key];
    }
}

TEST(LevelRecordTest, RecordsThatCreateNothingOrAreSkipped)
{
    const struct {
        const char* text;
        LevelRecordParse parse;
        const char* why;
    } cases[] = {
        {"{ \"y\": 1, \"obj_type\": 0 }", RECORD_NO_X, ""},
        // json_decode wraps a text it cannot read into a map without "x".
        {"not json at all", RECORD_NO_X, ""},
        {"", RECORD_NO_X, ""},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": \"block\" }", RECORD_SKIPPED, "its obj_type is no number"},
        {"{ \"x\": 1 }", RECORD_SKIPPED, "its obj_type is no number"},
        // In the play room obj_editor_bug keeps its own depth; the editor skips such a record.
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 42 }", RECORD_VALUES, ""},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": -2 }", RECORD_VALUES, ""},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 42, \"depth\": 3 }", RECORD_VALUES, ""},
        {"{ \"x\": \"1\", \"y\": 2, \"obj_type\": 0 }", RECORD_SKIPPED, "its x, y or depth is no number"},
        {"{ \"x\": 1, \"obj_type\": 0 }", RECORD_SKIPPED, "its x, y or depth is no number"},
        {"{ \"x\": 1, \"y\": 2, \"obj_type\": 5, \"depth\": \"deep\" }", RECORD_SKIPPED, "its x, y or depth is no number"},
    };
    for (const auto& c : cases) {
        LevelRecord r;
        const Parsed p = Parse(c.text, false, &r);
        EXPECT_EQ(p.parse, c.parse) << c.text;
        EXPECT_EQ(p.why, c.why) << c.text;
    }
    for (const char* text : {"{ \"x\": 1, \"y\": 2, \"obj_type\": 42 }", "{ \"x\": 1, \"y\": 2, \"obj_type\": -2 }"}) {
        LevelRecord r;
        const Parsed p = Parse(text, true, &r);
        EXPECT_EQ(p.parse, RECORD_SKIPPED) << text;
        EXPECT_EQ(p.why, "the default depth of its obj_type is unknown") << text;
    }
}

TEST(LevelRecordTest, ObjectOfEveryType)
{
    const int expected[] = {33, 0, 1, 2, 3, 4, 10, 11, 17, 18, 13, 12, 15, 5, 6, 7, 21, 20, 22, 9};
    for (int type = -1; type <= 18; ++type) {
        RValue v;
        RValue_InitReal(&v, type);
        EXPECT_EQ(LevelRecord_ObjectOf(&v), expected[type + 1]) << type;
    }
    for (double other : {-2.0, 19.0, 42.0, 0.5, 1e12}) {
        RValue v;
        RValue_InitReal(&v, other);
        EXPECT_EQ(LevelRecord_ObjectOf(&v), 8) << other;
    }
    RValue text;
    RValue_InitString(&text, "0");
    EXPECT_EQ(LevelRecord_ObjectOf(&text), 8);
    RValue_Release(&text);
}

// ---------------------------------------------------------------- headers on disk

struct LevelHeaderTest : ::testing::Test {
    FileTestTree tree;
    ScriptErrorRecording errors;
    void SetUp() override { ScriptErrors().clear(); }
};

std::string Enciphered(const std::string& plain, const std::string& key)
{
    std::vector<uint8_t> bytes(plain.begin(), plain.end());
    Cipher_Transform(bytes.data(), bytes.size(), true, key);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(LevelHeaderTest, WrittenEncipheredAndReadIntoMemory)
{
    IniFile header;
    header.Write("Data", "Name", Level_Base64("x").c_str());
    header.Write("Controllers", "Obj_nmb", Level_RealText(11).c_str());
    ASSERT_TRUE(LevelHeader_Write("User levels\\[ZQL] 0\\data.zqd", &header));
    const std::string plain = "[Controllers]\r\nObj_nmb=\"11.000000\"\r\n[Data]\r\nName=\"eA==\"\r\n";
    const std::string path = tree.save + "User levels/[ZQL] 0/data.zqd";
    EXPECT_EQ(FileTestTree::Get(path), Enciphered(plain, Level_HeaderKey()));
    EXPECT_FALSE(FileTestTree::Exists(path + ".part"));

    IniFile read;
    ASSERT_TRUE(LevelHeader_Read("User levels\\[ZQL] 0\\data.zqd", &read));
    EXPECT_STREQ(read.ReadText("Controllers", "Obj_nmb", ""), "11.000000");
    // Reading leaves the file as it was.
    EXPECT_EQ(FileTestTree::Get(path), Enciphered(plain, Level_HeaderKey()));
    EXPECT_TRUE(ScriptErrors().empty());
    // A missing header is said on the console; it never ends the game.
    EXPECT_FALSE(LevelHeader_Read("User levels\\[ZQL] 9\\data.zqd", &read));
    EXPECT_TRUE(ScriptErrors().empty());
    EXPECT_NE(tree.console.text.find("Level file User levels\\[ZQL] 9\\data.zqd is missing"), std::string::npos)
        << tree.console.text;
}

TEST_F(LevelHeaderTest, AFailedWriteLeavesThePreviousFileByteForByte)
{
    IniFile header;
    header.Write("Data", "Attempts", "4.000000");
    ASSERT_TRUE(LevelHeader_Write("lvl\\data.zqd", &header));
    const std::string before = FileTestTree::Get(tree.save + "lvl/data.zqd");
    // The temporary file cannot be made: a folder stands where it goes.
    std::filesystem::create_directories(tree.save + "lvl/data.zqd.part");
    header.Write("Data", "Attempts", "5.000000");
    EXPECT_FALSE(LevelHeader_Write("lvl\\data.zqd", &header));
    EXPECT_EQ(FileTestTree::Get(tree.save + "lvl/data.zqd"), before);
    EXPECT_NE(tree.console.text.find("Cipher: could not write lvl\\data.zqd"), std::string::npos) << tree.console.text;
}

TEST_F(LevelHeaderTest, TheFirstFreeFolderNumber)
{
    EXPECT_EQ(Level_FirstFreeNumber("U\\"), 0);
    std::filesystem::create_directories(tree.save + "U/[ZQL] 0");
    std::filesystem::create_directories(tree.save + "U/[ZQL] 2");
    EXPECT_EQ(Level_FirstFreeNumber("U\\"), 1);
    std::filesystem::create_directories(tree.save + "U/[ZQL] 1");
    EXPECT_EQ(Level_FirstFreeNumber("U\\"), 3);
    // A file of that name is no level folder.
    FileTestTree::Put(tree.save + "U/[ZQL] 3", "");
    EXPECT_EQ(Level_FirstFreeNumber("U\\"), 3);
}

TEST_F(LevelHeaderTest, RecordsWrittenEncipheredWithTheLevelKey)
{
    const std::vector<std::string> records = {"{ \"x\": 1 }", "", "{ \"x\": 2 }"};
    const int64_t size = Level_WriteRecords("L\\", records, " | pass");
    EXPECT_EQ(size, 20);
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string path = tree.save + "L/Level/" + Level_RecordFileName(int64_t(i));
        EXPECT_EQ(FileTestTree::Get(path), Enciphered(records[i], Level_RecordKey(" | pass"))) << i;
        std::string plain;
        EXPECT_TRUE(Level_ReadDeciphered("L\\Level\\" + Level_RecordFileName(int64_t(i)), Level_RecordKey(" | pass"), &plain));
        EXPECT_EQ(plain, records[i]);
    }
    EXPECT_EQ(Level_RecordKey(" | pass"), Level_HeaderKey() + " | pass");
}

// A record read through its folder, resolved once, is the file that
// file_exists and the cipher's reader find for its name alone, with the same
// outcome, text and console lines: the save area's copy before the game's,
// names matched without regard to letter case, damaged files refused.
TEST_F(LevelHeaderTest, RecordsReadThroughTheirFolderAsEachNameAlone)
{
    const std::string key = Level_RecordKey(" | pw");
    const std::string name = Level_RecordFileName(3);
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string save = tree.save, game = tree.game;
    struct Case {
        const char* what;
        std::string folder;                 // as the game names it
        std::vector<std::string> plainAt;   // files written with "{ \"x\": <index> }"
        LevelRecordFile outcome;
        std::string text;
    };
    const Case cases[] = {
        {"in the save area", "A\\Level\\", {save + "A/Level/" + name}, RECORD_FILE_READ, "{ \"x\": 0 }"},
        {"in the game folder", "B\\Level\\", {game + "B/Level/" + name}, RECORD_FILE_READ, "{ \"x\": 0 }"},
        {"the save area's copy first", "C\\Level\\", {game + "C/Level/" + name, save + "C/Level/" + name},
         RECORD_FILE_READ, "{ \"x\": 1 }"},
        {"folders in another case", "d\\LEVEL\\", {save + "D/level/" + name}, RECORD_FILE_READ, "{ \"x\": 0 }"},
        {"a file name in another case", "E\\Level\\", {game + "E/Level/" + upper}, RECORD_FILE_READ,
         "{ \"x\": 0 }"},
        {"a level folder without the record", "F\\Level\\", {save + "F/Level/" + Level_RecordFileName(4)},
         RECORD_FILE_NONE, ""},
        {"no folder at all", "G\\Level\\", {}, RECORD_FILE_NONE, ""},
        {"a folder named from outside the current folder", "..\\H\\Level\\", {tree.root + "/H/Level/" + name},
         RECORD_FILE_NONE, ""},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.plainAt.size(); ++i)
            FileTestTree::Put(c.plainAt[i], Enciphered("{ \"x\": " + std::to_string(i) + " }", key));
        tree.console.text.clear();
        std::string plain = "old";
        const LevelRecordFile read = LevelRecordFolder_Read(LevelRecordFolder_Resolve(c.folder), name, key, &plain);
        const std::string lines = tree.console.text;
        EXPECT_EQ(read, c.outcome) << c.what;
        EXPECT_EQ(plain, c.text) << c.what;
        // The name resolved on its own.
        tree.console.text.clear();
        const std::string path = c.folder + name;
        std::string alone;
        const LevelRecordFile expected = !FileSystem_Exists(path.c_str()) ? RECORD_FILE_NONE
                                         : Level_ReadDeciphered(path, key, &alone) ? RECORD_FILE_READ
                                                                                   : RECORD_FILE_UNUSABLE;
        EXPECT_EQ(read, expected) << c.what;
        EXPECT_EQ(plain, alone) << c.what;
        EXPECT_EQ(lines, tree.console.text) << c.what;
    }

    // Entries that are no regular files: one console line each, as alone.
    const std::string folder = save + "K/Level/";
    std::filesystem::create_directories(folder + Level_RecordFileName(0));
    ASSERT_EQ(mkfifo((folder + Level_RecordFileName(1)).c_str(), 0666), 0);
    std::filesystem::create_symlink(Level_RecordFileName(2), folder + Level_RecordFileName(2));
    FileTestTree::Put(folder + Level_RecordFileName(3), std::string(kLevelRecordLimit + 1, 'x'));
    const LevelRecordFolder k = LevelRecordFolder_Resolve("K\\Level\\");
    for (int64_t n = 0; n < 4; ++n) {
        const std::string file = Level_RecordFileName(n), path = "K\\Level\\" + file;
        tree.console.text.clear();
        std::string plain;
        const LevelRecordFile read = LevelRecordFolder_Read(k, file, key, &plain);
        const std::string lines = tree.console.text;
        tree.console.text.clear();
        const LevelRecordFile expected = !FileSystem_Exists(path.c_str()) ? RECORD_FILE_NONE
                                         : Level_ReadDeciphered(path, key, &plain) ? RECORD_FILE_READ
                                                                                   : RECORD_FILE_UNUSABLE;
        EXPECT_EQ(read, expected) << n;
        EXPECT_EQ(lines, tree.console.text) << n;
        // The folder reads as none; the pipe and the oversized file are named.
        EXPECT_EQ(read, n == 1 || n == 3 ? RECORD_FILE_UNUSABLE : RECORD_FILE_NONE) << n;
    }
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST(LevelHeaderDamageTest, WhatMakesAHeaderUnusable)
{
    const struct {
        const char* key;
        const char* value;  // null: the key is left out
        const char* damage;
    } cases[] = {
        {"Password", nullptr, "no password"},
        {"Password", "", "no password"},
        {"LX_version", "0.2.5.3", ""},
        {"LX_version", nullptr, ""},
        {"LX_version", "10.20", ""},
        {"LX_version", "0.2.\x01garbage", "a version that is no version"},
        {"LX_version", "0.2.5.3.4.5.6.7.8.9.10.11.12.13.14", "a version that is no version"},
        {"Obj_nmb", "11.000000", ""},
        {"Obj_nmb", "-1", ""},
        {"Obj_nmb", "-7", "an object count out of range"},
        {"Obj_nmb", "1e300", "an object count out of range"},
        {"Obj_nmb", "nan", "an object count out of range"},
        {"Obj_nmb", "inf", "an object count out of range"},
        {"Level_size", "-inf", "a size out of range"},
        {"Level_size", "1e300", "a size out of range"},
        {"Attempts", "-5", "an attempt count out of range"},
        {"Attempts", "nan", "an attempt count out of range"},
        {"Saved", "inf", "a flag that is no number"},
        {"Verify", "garbage", ""},  // reads as 0, as every reader takes it
    };
    for (const auto& c : cases) {
        IniFile ini;
        const bool data = std::string(c.key) == "Level_size" || std::string(c.key) == "Attempts";
        ini.Write("Controllers", "Password", " | pw");
        if (c.value)
            ini.Write(data ? "Data" : "Controllers", c.key, c.value);
        else
            ini.DeleteKey("Controllers", c.key);
        EXPECT_EQ(LevelHeader_Damage(ini), c.damage) << c.key << "=" << (c.value ? c.value : "<none>");
    }
}

TEST(LevelFilesTest, ShownTextsAreCutAfterWholeCharacters)
{
    const struct {
        const char* text;
        size_t characters;
        const char* shown;
    } cases[] = {
        {"Alpha", 50, "Alpha"}, {"Alpha", 3, "Alp"}, {"", 3, ""}, {"abc", 0, ""},
        // Two-byte and three-byte characters are never split.
        {"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"}, {"\xE2\x82\xAC\xE2\x82\xAC", 1, "\xE2\x82\xAC"},
    };
    for (const auto& c : cases) EXPECT_EQ(Level_BoundedText(c.text, c.characters), c.shown) << c.text;
    // A megabyte is cut as fast as a word.
    EXPECT_EQ(Level_BoundedText(std::string(1 << 20, 'x'), 140), std::string(140, 'x'));
}

TEST_F(LevelHeaderTest, LevelFilesThatAreNoRegularFilesAreRefusedAtOnce)
{
    const std::string folder = tree.save + "L/";
    std::filesystem::create_directories(folder + "folder.zqol");
    ASSERT_EQ(mkfifo((folder + "pipe.zqol").c_str(), 0666), 0);
    std::filesystem::create_symlink("loop.zqol", folder + "loop.zqol");
    {
        std::ofstream(folder + "sparse.zqol") << "x";
        std::filesystem::resize_file(folder + "sparse.zqol", uintmax_t(2) << 30);
    }
    FileTestTree::Put(folder + "big.zqol", std::string(kLevelRecordLimit + 1, 'x'));
    for (const char* name : {"folder", "pipe", "loop", "sparse", "big"}) {
        std::string plain = "old";
        EXPECT_FALSE(Level_ReadDeciphered(std::string("L\\") + name + ".zqol", Level_RecordKey(" | pw"), &plain)) << name;
        EXPECT_EQ(plain, "") << name;
    }
    // None of them is taken for the game's run-time error.
    EXPECT_TRUE(ScriptErrors().empty());
    // A single-file level may be far longer than a record.
    FileTestTree::Put(folder + "level.zql", std::string(kLevelRecordLimit + 1, 'x'));
    std::string plain;
    EXPECT_TRUE(Level_ReadDeciphered("L\\level.zql", "key", &plain, kSingleFileLevelLimit));
}

}  // namespace
