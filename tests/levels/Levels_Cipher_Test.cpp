// The keyed file cipher: the digit rule and key bytes, digests of the two text
// forms against vectors computed elsewhere, round trips at the lengths around
// the rehash period, the per-byte state, golden vectors that pin the on-disk
// format, and the file ends (load errors, empty files, a failed write that
// leaves the old file whole).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/Bridge_Units_Decl.h"
#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "library/buffer/Buffer_Standard.h"
#include "library/digest/Digest_Md5.h"
#include "runtime/MemoryManager.h"
#include "support/FileTestTree.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

namespace {

std::vector<uint8_t> Plain(size_t n)
{
    std::vector<uint8_t> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(i * 7 + 3);
    return p;
}

std::string Md5Of(const std::vector<uint8_t>& bytes)
{
    Md5Context ctx;
    Md5_Init(&ctx);
    Md5_Update(&ctx, bytes.data(), bytes.size());
    Md5_Final(&ctx);
    char hex[33];
    Md5_HexInto(&ctx, hex);
    return hex;
}

std::string KeyHex(const std::string& keyText)
{
    CipherKey key;
    Cipher_MakeKey(keyText, &key);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : key.bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

int Period() { return Cipher_Setting().rehashPeriod; }

TEST(CipherKeyTest, DigitRuleAndKeyBytes)
{
    const std::vector<std::pair<char, int>> digits = {{'0', 0}, {'9', 9}, {'A', 10}, {'F', 15},
                                                      {'a', 3}, {'f', 8}, {'G', 0}, {'x', 3}};
    for (const auto& [c, value] : digits) EXPECT_EQ(Cipher_HexDigit(static_cast<uint8_t>(c)), value) << c;
    EXPECT_EQ(Cipher_KeyByte('f', 'f'), 136);
    EXPECT_EQ(Cipher_KeyByte('a', '0'), 48);
    EXPECT_EQ(Cipher_KeyByte('9', '9'), 153);

    for (const std::string& key : std::vector<std::string>{"", "a", "b", Cipher_Setting().levelKeys[0]}) {
        CipherKey k;
        Cipher_MakeKey(key, &k);
        for (uint8_t b : k.bytes) EXPECT_LE(b, 153);
        EXPECT_EQ(k.second.size(), 144u);
    }
    // One character apart: unrelated key bytes.
    const std::string a = KeyHex("a"), b = KeyHex("b");
    int same = 0;
    for (size_t i = 0; i < a.size(); i += 2) same += a.compare(i, 2, b, i, 2) == 0;
    EXPECT_LT(same, 20);
}

TEST(CipherKeyTest, DigestTextOfBothTextForms)
{
    // md5 and sha1 of the UTF-16 little-end form, then of the UTF-8 form.
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"abc", "ce1473cf80c6b3fda8e3dfc006adc3159f04f41a848514162050e3d68c1a7abb441dc2b5"
                "900150983cd24fb0d6963f7d28e17f72a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"caf\xc3\xa9", "e6761f8efad3c44c6cc0fab0029757f92e808637d297a149055f67a4037704695df00044"
                        "07117fe4a1ebd544965dc19573183da2f424452a9673918c6f09b0cdd35b20be8e6ae7d7"},
        {"", "d41d8cd98f00b204e9800998ecf8427eda39a3ee5e6b4b0d3255bfef95601890afd80709"
             "d41d8cd98f00b204e9800998ecf8427eda39a3ee5e6b4b0d3255bfef95601890afd80709"},
    };
    for (const auto& [text, digest] : vectors) EXPECT_EQ(Cipher_DigestText(text), digest) << text;
}

TEST(CipherTransformTest, OnlyTheLowByteOfTheCounterActs)
{
    for (int b : {0, 1, 77, 255})
        for (bool encipher : {true, false}) {
            EXPECT_EQ(Cipher_TransformByte(uint8_t(b), encipher, 40, 261, 99),
                      Cipher_TransformByte(uint8_t(b), encipher, 40, 5, 99));
            EXPECT_EQ(Cipher_TransformByte(Cipher_TransformByte(uint8_t(b), true, 200, 261, 153), false, 200, 261, 153),
                      b);
        }
}

TEST(CipherTransformTest, RoundTripsAroundTheRehashPeriod)
{
    const int p = Period();
    for (int n : {0, 1, p - 1, p, p + 1, 3 * p + 7}) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> plain = Plain(size_t(n));
        std::vector<uint8_t> data = plain;
        Cipher_Transform(data.data(), data.size(), true, "level key");
        EXPECT_EQ(data.size(), plain.size());
        if (n > 0) {
            EXPECT_NE(data, plain);
        }
        Cipher_Transform(data.data(), data.size(), false, "level key");
        EXPECT_EQ(data, plain);

        // The same run cut into slices gives the same bytes.
        std::vector<uint8_t> whole = plain, sliced = plain;
        Cipher_Transform(whole.data(), whole.size(), true, "level key");
        CipherRun run;
        CipherRun_Start(&run, "level key", true);
        for (size_t at = 0; at < sliced.size(); at += 37)
            CipherRun_Apply(&run, sliced.data() + at, std::min<size_t>(37, sliced.size() - at));
        EXPECT_EQ(sliced, whole);
    }
    std::vector<uint8_t> shifted = Plain(700), offset = Plain(3);
    Cipher_Shift(shifted.data(), shifted.size(), true);
    Cipher_Shift(shifted.data(), shifted.size(), false);
    EXPECT_EQ(shifted, Plain(700));
    Cipher_Offset(offset.data(), offset.size());
    EXPECT_EQ(offset[0], uint8_t(3 + Cipher_Setting().byteOffset));
}

// The on-disk format: key bytes of two keys and the output of each transform
// for plain texts around the rehash period. A change here breaks every file
// players have.
TEST(CipherGoldenTest, KeyBytesAndOutputsStayFixed)
{
    EXPECT_EQ(KeyHex(Cipher_Setting().levelKeys[0]),
              "783763321895423180062771650657187408689043898175337109430856157378058640573588604534764789233875"
              "178847493897436831873661579745474628582681163146795874432385635464684737989577359743476846514294"
              "452586876287568870664495848884376679070586363446808703910823263342664455640847976346540661577778");
    EXPECT_EQ(KeyHex("caf\xc3\xa9"),
              "767618878363544565508340029757892780863762973149055867340377046956800044071178743174654496565195"
              "731836328424452396739185680940566354204787637767364590813426143474752645643657785563763835837554"
              "263856646464789483132364669496054765862335317713412587468113739685674493478543833841825640936669");
    struct Golden {
        int length;
        const char* enciphered;  // level key entry 0, enciphering
        const char* deciphered;  // "café", deciphering the plain text
        const char* shifted;     // the running shift, enciphering
        const char* offset;      // the fixed offset
    };
    const int p = Period();
    ASSERT_EQ(p, 300);
    const std::vector<Golden> table = {
        {0, "d41d8cd98f00b204e9800998ecf8427e", "d41d8cd98f00b204e9800998ecf8427e", "d41d8cd98f00b204e9800998ecf8427e",
         "d41d8cd98f00b204e9800998ecf8427e"},
        {p - 1, "81f2d9afeccfd6b8cc057610ced2fb26", "af20597089eb15d89d3f4bf33880e399", "7077c4543bf5259d355811ceda66a73f",
         "b26f4e506b70dc8fb141add5f543e152"},
        {p, "1bc551a58e25d7a7de4fa9279a452967", "234a14614b37e1b3e50c7e35e798fd8a", "e9a939195161d62a64ddcdd9a7e8910a",
         "5f6de3b5a2fc1b4bd3ae6fa603c19ee0"},
        {p + 1, "42c6235d82f661412a56c8e4710abd7d", "1851d1f37bef4dec433a215bd4d81d59", "7ddc586f1b0bb4e404d5089dbfb8b65b",
         "1c9670d38e450bb9f2d0899a5f7e936c"},
        {3 * p + 7, "251a658c0cdbfbb3472815b6b0e8404c", "3e8522a0c346752a21819a4ecd995379",
         "1283c440d52a8e1c2eac8e7bd9dedd97", "86aa1d3f1016ae53eb7a7e1550575302"},
    };
    for (const Golden& g : table) {
        SCOPED_TRACE(g.length);
        std::vector<uint8_t> e = Plain(size_t(g.length)), d = e, s = e, o = e;
        Cipher_Transform(e.data(), e.size(), true, Cipher_Setting().levelKeys[0]);
        Cipher_Transform(d.data(), d.size(), false, "caf\xc3\xa9");
        Cipher_Shift(s.data(), s.size(), true);
        Cipher_Offset(o.data(), o.size());
        EXPECT_EQ(Md5Of(e), g.enciphered);
        EXPECT_EQ(Md5Of(d), g.deciphered);
        EXPECT_EQ(Md5Of(s), g.shifted);
        EXPECT_EQ(Md5Of(o), g.offset);
    }
}

// The player's setting file: beside the data file, or where the environment
// says; a value left out keeps its default, and the game's ciphers use what
// was read.
TEST(CipherSettingTest, ASettingFileBesideTheGameOrNamedByTheEnvironmentGivesTheKeys)
{
    const CipherSetting defaults = Cipher_Setting();
    FileTestTree tree;
    FileTestTree::Put(tree.game + kCipherSettingFile,
                      "[cipher]\nlevel_key_0 = \"beside; the game #1\"\naccount_key = beside-account\n"
                      "start_value = 20\nlower_bound = 10\nupper_bound = 30\nrehash_period = 7\n");
    FileTestTree::Put(tree.root + "/elsewhere.ini", "[cipher]\nlevel_key_0 = named\nbyte_offset = 5\n");
    struct Case {
        const char* road;
        const char* variable;  // null: unset
        std::string levelKey, accountKey;
        int startValue, rehashPeriod, byteOffset;
    };
    const Case cases[] = {
        {"beside the data file", nullptr, "beside; the game #1", "beside-account", 20, 7, defaults.byteOffset},
        {"named by the environment", "/elsewhere.ini", "named", defaults.accountKey, defaults.startValue,
         defaults.rehashPeriod, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        if (c.variable) setenv(kCipherSettingVariable, (tree.root + c.variable).c_str(), 1);
        EXPECT_TRUE(Cipher_LoadSetting());
        unsetenv(kCipherSettingVariable);
        const CipherSetting& s = Cipher_Setting();
        EXPECT_EQ(s.levelKeys[0], c.levelKey);
        EXPECT_EQ(s.levelKeys[1], defaults.levelKeys[1]);
        EXPECT_EQ(s.accountKey, c.accountKey);
        EXPECT_EQ(s.singleFileKey, defaults.singleFileKey);
        EXPECT_EQ(s.startValue, c.startValue);
        EXPECT_EQ(s.rehashPeriod, c.rehashPeriod);
        EXPECT_EQ(s.byteOffset, c.byteOffset);
        // The transform keys with what was read.
        std::vector<uint8_t> withSetting = {1, 2, 3}, withKey = withSetting;
        Cipher_Transform(withSetting.data(), withSetting.size(), true, Cipher_Setting().levelKeys[0]);
        Cipher_Transform(withKey.data(), withKey.size(), true, c.levelKey);
        EXPECT_EQ(withSetting, withKey);
    }
    EXPECT_EQ(tree.console.text, "") << "nothing of the setting is printed";
    Cipher_SetSetting(nullptr);
}

// A setting file that is named but missing, or holds a value out of its
// range, is refused whole: the defaults stay and the console names what is
// wrong without showing any value. No file at all leaves the defaults quietly.
TEST(CipherSettingTest, ABadSettingFileLeavesTheDefaults)
{
    const CipherSetting defaults = Cipher_Setting();
    FileTestTree tree;
    struct Case {
        const char* text;  // null: no file beside the game
        const char* variable;
        const char* named;  // what the console names; null: nothing said
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr},
        {nullptr, "/missing.ini", "missing.ini cannot be read"},
        {"[cipher]\nlevel_key_0 = secret-one\nstart_value = 256\n", nullptr, "start_value"},
        {"[cipher]\nlevel_key_0 = secret-one\nstart_value = 3x\n", nullptr, "start_value"},
        {"[cipher]\nlevel_key_0 = secret-one\nlower_bound = 50\nupper_bound = 40\n", nullptr, "lower_bound"},
        {"[cipher]\nlevel_key_0 = secret-one\nstart_value = 5\nlower_bound = 10\n", nullptr, "start_value"},
        {"[cipher]\nlevel_key_0 = secret-one\nrehash_period = 0\n", nullptr, "rehash_period"},
        {"[cipher]\nlevel_key_0 = secret-one\nbyte_offset = -1\n", nullptr, "byte_offset"},
        {"[cipher]\nlevel_key_0 = secret-one\naccount_key = \"\"\n", nullptr, "account_key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : c.variable ? c.variable : "no file");
        std::filesystem::remove(tree.game + kCipherSettingFile);
        if (c.text) FileTestTree::Put(tree.game + kCipherSettingFile, c.text);
        if (c.variable) setenv(kCipherSettingVariable, (tree.root + c.variable).c_str(), 1);
        tree.console.text.clear();
        EXPECT_FALSE(Cipher_LoadSetting());
        unsetenv(kCipherSettingVariable);
        EXPECT_EQ(Cipher_Setting().levelKeys[0], defaults.levelKeys[0]);
        EXPECT_EQ(Cipher_Setting().startValue, defaults.startValue);
        if (c.named) EXPECT_NE(tree.console.text.find(c.named), std::string::npos) << tree.console.text;
        else EXPECT_EQ(tree.console.text, "");
        EXPECT_EQ(tree.console.text.find("secret-one"), std::string::npos) << "a value is never shown";
    }
}

TEST(CipherSettingTest, TheSetterReplacesAndRestores)
{
    const CipherSetting defaults = Cipher_Setting();
    EXPECT_EQ(defaults.levelKeys[0].size(), 72u);
    EXPECT_EQ(defaults.levelKeys[1].size(), 71u);
    EXPECT_EQ(defaults.levelKeys[2].size(), 72u);
    EXPECT_EQ(defaults.singleFileKey.size(), 32u);
    EXPECT_EQ(defaults.accountKey.size(), 33u);
    CipherSetting other = defaults;
    other.byteOffset = 1;
    Cipher_SetSetting(&other);
    uint8_t b = 10;
    Cipher_Offset(&b, 1);
    EXPECT_EQ(b, 11);
    Cipher_SetSetting(nullptr);
    EXPECT_EQ(Cipher_Setting().byteOffset, defaults.byteOffset);
}

struct CipherFileTest : ::testing::Test {
    FileTestTree tree;
    ScriptErrorRecording errors;
    void SetUp() override { ScriptErrors().clear(); }
};

TEST_F(CipherFileTest, EncipherIntoAFileAndDecipherBack)
{
    const std::vector<uint8_t> plain = Plain(size_t(2 * Period() + 3));
    ASSERT_TRUE(Cipher_EncipherToFile("Level/data.zqd", plain.data(), plain.size(), "k"));
    const std::string onDisk = FileTestTree::Get(tree.save + "Level/data.zqd");
    EXPECT_EQ(onDisk.size(), plain.size());
    EXPECT_FALSE(FileTestTree::Exists(tree.save + "Level/data.zqd.part"));
    std::vector<uint8_t> back;
    ASSERT_TRUE(Cipher_DecipherFile("Level/data.zqd", "k", &back));
    EXPECT_EQ(back, plain);

    // In place, both ways.
    ASSERT_TRUE(Cipher_TransformFile("Level/data.zqd", "Level/data.zqd", false, "k"));
    EXPECT_EQ(FileTestTree::Get(tree.save + "Level/data.zqd"), std::string(plain.begin(), plain.end()));

    FileTestTree::Put(tree.save + "empty", "");
    ASSERT_TRUE(Cipher_TransformFile("empty", "empty.out", true, "k"));
    EXPECT_TRUE(FileTestTree::Exists(tree.save + "empty.out"));
    EXPECT_EQ(FileTestTree::Get(tree.save + "empty.out"), "");
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(CipherFileTest, FailuresReportAndKeepTheOldFile)
{
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(Cipher_DecipherFile("missing.zqd", "k", &bytes));
    EXPECT_EQ(ScriptErrors(), std::vector<std::string>{"Cannot load buffer file missing.zqd"});

    // A temporary that cannot be made: the destination keeps its content.
    FileTestTree::Put(tree.save + "keep.zqd", "old");
    std::filesystem::create_directories(tree.save + "keep.zqd.part");
    const uint8_t fresh[] = {1, 2, 3};
    EXPECT_FALSE(Cipher_EncipherToFile("keep.zqd", fresh, sizeof fresh, "k"));
    EXPECT_EQ(FileTestTree::Get(tree.save + "keep.zqd"), "old");
    EXPECT_NE(tree.console.text.find("could not write keep.zqd"), std::string::npos);
    EXPECT_EQ(tree.console.text.find("k\n"), std::string::npos);
}

// A script run on the values (released afterwards); its result is kept.
RValue RunScript(PFUNC_SCRIPT script, std::vector<RValue> args)
{
    std::vector<RValue*> pointers;
    for (RValue& v : args) pointers.push_back(&v);
    RValue result;
    RValue_SetUndefined(&result);
    script(nullptr, nullptr, &result, static_cast<int>(args.size()), pointers.data());
    for (RValue& v : args) RValue_Free(&v);
    return result;
}

std::string TextResult(RValue v)
{
    const std::string text = RValue_GetStringText(&v) ? RValue_GetStringText(&v) : "";
    RValue_Free(&v);
    return text;
}

TEST_F(CipherFileTest, ScriptModesAndMembersAgree)
{
    using testvalue::Str;
    const std::string plain = "{\"obj_type\":3,\"x\":128}";
    struct Mode {
        const char* name;
        RValue (*mode)();
        bool enciphers;
    };
    const std::vector<Mode> modes = {
        {"1", [] { return testvalue::Real(1); }, true},   {"true", [] { return testvalue::Bool(true); }, true},
        {"0", [] { return testvalue::Real(0); }, false},  {"2", [] { return testvalue::Real(2); }, false},
        {"-1", [] { return testvalue::Real(-1); }, false},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        FileTestTree::Put(tree.save + "f.zqol", plain);
        RValue one = RunScript(lxs_Script_fast_file_key_crypt, {Str("f.zqol"), Str("f.zqol"), m.mode(), Str("key")});
        EXPECT_EQ(one.val, 1);
        std::vector<uint8_t> expected(plain.begin(), plain.end());
        Cipher_Transform(expected.data(), expected.size(), m.enciphers, "key");
        EXPECT_EQ(FileTestTree::Get(tree.save + "f.zqol"), std::string(expected.begin(), expected.end()));
    }

    // Written by the file member, read back by the string-returning one.
    FileTestTree::Put(tree.save + "g.zqol", plain);
    RunScript(lxs_Script_fast_file_key_crypt, {Str("g.zqol"), Str("g.zqol"), testvalue::Real(1), Str("k2")});
    EXPECT_EQ(TextResult(RunScript(lxs_Script_fast_file_string_key_crypt, {Str("g.zqol"), Str("k2")})), plain);

    // The text member gives the file member's bytes.
    const std::string onDisk = FileTestTree::Get(tree.save + "g.zqol");
    const std::string viaText =
        TextResult(RunScript(lxs_Script_fast_string_key_crypt, {Str(plain.c_str()), testvalue::Real(1), Str("k2")}));
    EXPECT_EQ(viaText, onDisk.substr(0, onDisk.find('\0')));

    // The key-less members.
    FileTestTree::Put(tree.save + "h", plain);
    RunScript(lxs_Script_fast_file_encrypt, {Str("h"), Str("h2"), testvalue::Real(1)});
    RunScript(lxs_Script_fast_file_encrypt, {Str("h2"), Str("h3"), testvalue::Real(0)});
    EXPECT_EQ(FileTestTree::Get(tree.save + "h3"), plain);
    RunScript(lxs_Script_fast_file_crypt, {Str("h"), Str("h4")});
    EXPECT_EQ(FileTestTree::Get(tree.save + "h4")[0], char(plain[0] + Cipher_Setting().byteOffset));
    EXPECT_TRUE(ScriptErrors().empty());

    // A missing source: the buffer error, nothing written, still 1.
    RValue one = RunScript(lxs_Script_fast_file_key_crypt, {Str("none"), Str("out"), testvalue::Real(1), Str("k")});
    EXPECT_EQ(one.val, 1);
    EXPECT_FALSE(FileTestTree::Exists(tree.save + "out"));
    EXPECT_EQ(ScriptErrors(), std::vector<std::string>{"Cannot load buffer file none"});
}

// zlib through the engine's buffers, as the test's independent reference.
std::string Zlib(const std::string& in, bool compress)
{
    Buffer_Standard b;
    std::string copy = in;
    b.WrapMemory(copy.data(), int32_t(copy.size()), eBuffer_Grow, 1, false);
    int32_t n = 0;
    uint8_t* block = compress ? b.Compress(0, int32_t(copy.size()), &n) : b.Decompress(&n);
    std::string out = block ? std::string(reinterpret_cast<char*>(block), size_t(n)) : "(none)";
    if (block) LX_FREE(block);
    return out;
}

std::string Transformed(const std::string& in, bool encipher, const std::string& key)
{
    std::vector<uint8_t> bytes(in.begin(), in.end());
    Cipher_Transform(bytes.data(), bytes.size(), encipher, key);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(CipherFileTest, CompressingMemberZipsBeforeOrInflatesAfterTheTransform)
{
    using testvalue::Str;
    std::string plain;
    for (int i = 0; i < 3 * Period(); ++i) plain += "level " + std::to_string(i % 7) + ";";
    FileTestTree::Put(tree.save + "p", plain);
    auto run = [&](const char* from, const char* to, RValue mode) {
        RValue one = RunScript(lxs_Script_fast_file_key_crypt_compress, {Str(from), Str(to), mode, Str("k")});
        EXPECT_EQ(one.val, 1);
    };
    // Mode 1: compressed, then enciphered; mode 0 deciphers and inflates it.
    run("p", "z", testvalue::Real(1));
    const std::string zipped = FileTestTree::Get(tree.save + "z");
    EXPECT_LT(zipped.size(), plain.size() / 4);
    EXPECT_EQ(Zlib(Transformed(zipped, false, "k"), false), plain);
    run("z", "back", testvalue::Real(0));
    EXPECT_EQ(FileTestTree::Get(tree.save + "back"), plain);
    // A true mode other than 1 compresses and deciphers.
    run("p", "z2", testvalue::Real(2));
    EXPECT_EQ(Zlib(Transformed(FileTestTree::Get(tree.save + "z2"), true, "k"), false), plain);
    EXPECT_TRUE(ScriptErrors().empty());

    // No buffer to go on with: an empty file has nothing to compress, and a
    // stream that does not inflate gives none; nothing is written.
    const struct {
        const char* file;
        const char* content;
        double mode;
        const char* console;
    } failures[] = {{"empty", "", 1, ""}, {"junk", "not a zlib stream", 0, "inflate failed with error:-3"}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.file);
        ScriptErrors().clear();
        tree.console.text.clear();
        FileTestTree::Put(tree.save + f.file, f.content);
        run(f.file, "out", testvalue::Real(f.mode));
        EXPECT_FALSE(FileTestTree::Exists(tree.save + "out"));
        EXPECT_EQ(ScriptErrors(), std::vector<std::string>{"Illegal Buffer Index -1"});
        EXPECT_NE(tree.console.text.find(f.console), std::string::npos) << tree.console.text;
    }
}

TEST_F(CipherFileTest, LevelKeyTableByIndex)
{
    const std::vector<std::pair<double, size_t>> table = {{0, 72}, {1, 71}, {2, 72}, {0.9, 72}, {1.7, 71}};
    for (const auto& [index, length] : table) {
        const std::string key = TextResult(RunScript(lxs_Script_scr_blowfish, {testvalue::Real(index)}));
        EXPECT_EQ(key, Cipher_Setting().levelKeys[int(index)]);
        EXPECT_EQ(key.size(), length);
    }
    EXPECT_TRUE(ScriptErrors().empty());
    RunScript(lxs_Script_scr_blowfish, {testvalue::Real(3)});
    EXPECT_EQ(ScriptErrors(), std::vector<std::string>{"second index out of bounds request 0,3 maximum size is 1"});
}

}  // namespace
