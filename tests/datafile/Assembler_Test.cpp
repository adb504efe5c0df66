// The byte-code assembler: every instruction form's words, labels and their
// word-relative offsets, references, line tables, the older numbering and
// the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/Assembler.h"
#include "datafile/DataFile.h"

using namespace datafile;

namespace {

std::vector<uint32_t> Words(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        out.push_back(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | uint32_t(bytes[i + 3]) << 24);
    return out;
}

struct Strings
{
    std::vector<std::string> texts;
    StringInterner Interner()
    {
        return [this](std::string_view t) {
            for (size_t i = 0; i < texts.size(); ++i)
                if (texts[i] == t) return static_cast<int32_t>(i);
            texts.emplace_back(t);
            return static_cast<int32_t>(texts.size() - 1);
        };
    }
};

SAssembly Assemble(const std::string& source, int version = 17, Strings* strings = nullptr)
{
    Strings own;
    Strings& s = strings ? *strings : own;
    SAssembly a;
    std::string error;
    EXPECT_TRUE(Assembler_Assemble(source, version, s.Interner(), a, error)) << source << ": " << error;
    return a;
}

} // namespace

TEST(AssemblerTest, EveryInstructionFormGivesItsWords)
{
    struct Case
    {
        const char* source;
        std::vector<uint32_t> words;
    };
    const Case cases[] = {
        {"push.d 1.5", {0xC0000000u, 0x00000000u, 0x3FF80000u}},
        {"push.f 0.5", {0xC0010000u, 0x3F000000u}},
        {"push.i -2", {0xC0020000u, 0xFFFFFFFEu}},
        {"push.l 4294967296", {0xC0030000u, 0u, 1u}},
        {"push.b true", {0xC0040000u, 1u}},
        {"push.b false", {0xC0040000u, 0u}},
        {"push.s \"a\"", {0xC0060000u, 0u}},
        {"push.ds 3", {0xC0070000u, 3u}},
        {"push.e -5", {0xC00FFFFBu}},
        {"push.i.e #7", {0x840F0007u}},
        {"push.v $=100002$ #-1", {0xC005FFFFu, 0xA00186A2u}},
        {"push.v $=100002$ [] ^ #3", {0xC0050003u, 0x600186A2u}},
        {"push.v $=100002$", {0xC0050000u, 0x800186A2u}},
        {"pushv.v #-10", {0x8005FFF6u}},
        {"push.l.v $=100001$ #-7", {0xC105FFF9u, 0xA00186A1u}},
        {"push.g.v $=100001$ #-5", {0xC205FFFBu, 0xA00186A1u}},
        {"push.b.v $=7$ #-1", {0xC305FFFFu, 0xA0000007u}},
        {"pop.v.v $=100000$ ~ #-7", {0x4555FFF9u, 0xB00186A0u}},
        {"pop.i.v $=100000$ #-1", {0x4552FFFFu, 0xA00186A0u}},
        {"popv.v.v #-10", {0x0555FFF6u}},
        {"pop.e.v #1", {0x455F0001u}},
        {"dup.v #0", {0x86050000u}},
        {"dup.v #0x0112", {0x86050112u}},
        {"popz.v", {0x9E050000u}},
        {"call.i 100001 #2", {0xD9020002u, 100001u}},
        {"call.v #1", {0x99050001u}},
        {"ret.v", {0x9C050000u}},
        {"exit.i", {0x9D020000u}},
        {"conv.i.v", {0x07520000u}},
        {"add.d.d", {0x0C000000u}},
        {"set.d.d %3", {0x15000300u}},
        {"break -1", {0xFF0FFFFFu}},
        {"break #0", {0xFF0F0000u}},
        {"popenv exit", {0xBBF00000u}},
    };
    for (const Case& c : cases) EXPECT_EQ(Words(Assemble(c.source).bytecode), c.words) << c.source;
}

TEST(AssemblerTest, BranchesAreWordRelativeBothWays)
{
    const SAssembly a = Assemble("top:\n"
                                 "  b down\n"
                                 "  push.d 1\n"
                                 "down: bt top\n"
                                 "  pushenv * end\n"
                                 "  popz.v\n"
                                 "end: popenv top\n"
                                 "  b 0x0\n");
    const std::vector<uint32_t> w = Words(a.bytecode);
    ASSERT_EQ(w.size(), 9u);
    EXPECT_EQ(w[0], 0xB6000004u);                 // +4 words past the double push
    EXPECT_EQ(w[4], 0xB7000000u | 0x7FFFFCu);     // -4 words
    EXPECT_EQ(w[5], 0xBA800002u);                 // the stack-value flag, +2 words
    EXPECT_EQ(w[7], 0xBB000000u | 0x7FFFF9u);     // -7 words
    EXPECT_EQ(w[8], 0xB6000000u | 0x7FFFF8u);     // to the absolute offset 0
}

TEST(AssemblerTest, ReferencesStringsAndLinesAreCollected)
{
    Strings strings;
    strings.texts = {"first"};
    const SAssembly a = Assemble(".pos 0\n"
                                 "push.s \"second\"\n"
                                 "push.s \"first\"\n"
                                 ".pos 12\n"
                                 "push.v $x$ #-1\n"
                                 "call.i show_debug_message #1\n"
                                 "pop.v.v $x$ [] #-1\n",
                                 17, &strings);
    ASSERT_EQ(strings.texts.size(), 2u);
    const std::vector<uint32_t> w = Words(a.bytecode);
    EXPECT_EQ(w[1], 1u);
    EXPECT_EQ(w[3], 0u);
    EXPECT_EQ(w[5], 0xA0000000u);   // the chain fills the id in later
    EXPECT_EQ(w[9], 0x20000000u);
    ASSERT_EQ(a.variableRefs.size(), 2u);
    EXPECT_EQ(a.variableRefs[0].name, "x");
    EXPECT_EQ(a.variableRefs[0].at, 16u);
    EXPECT_EQ(a.variableRefs[1].at, 32u);
    ASSERT_EQ(a.functionRefs.size(), 1u);
    EXPECT_EQ(a.functionRefs[0].name, "show_debug_message");
    EXPECT_EQ(a.functionRefs[0].at, 24u);
    ASSERT_EQ(a.lines.size(), 2u);
    EXPECT_EQ(a.lines[1].codeOffset, 16u);
    EXPECT_EQ(a.lines[1].sourcePosition, 12u);
}

TEST(AssemblerTest, OlderFormatsUseTheOlderNumbering)
{
    // The engine's reader maps old slot k to the new slot; set keeps its
    // comparison kind in the old slot.
    EXPECT_EQ(Words(Assemble("pop.v.v $=100000$ #-1", 14).bytecode)[0], 0x4155FFFFu);
    EXPECT_EQ(Words(Assemble("set.d.d %3", 14).bytecode)[0], 0x13000000u);
    EXPECT_EQ(Words(Assemble("b 0x0", 14).bytecode)[0], 0xB7000000u);
    EXPECT_EQ(Words(Assemble("push.d 1", 14).bytecode)[0], 0xC0000000u);
    SAssembly a;
    std::string error;
    EXPECT_FALSE(Assembler_Assemble("push.i.e #1", 14, Strings().Interner(), a, error));
    EXPECT_NE(error.find("older numbering"), std::string::npos);
}

TEST(AssemblerTest, BadLinesAreRefusedWithTheirNumber)
{
    const struct
    {
        const char* source;
        const char* message;
    } cases[] = {
        {"nop", "line 1: unknown instruction \"nop\""},
        {"\npush.d", "line 2: an operand is needed"},
        {"b nowhere", "line 1: no label \"nowhere\""},
        {"x:\nx: ret.v", "line 2: label \"x\" is defined twice"},
        {"push.v x #-1", "line 1: a variable is $name$"},
        {"push.s \"open", "line 1: a text has no closing quote"},
        {"ret.v 3", "line 1: \"ret.v\" takes no operand"},
        {"push.i.e #70000", "line 1: bad immediate #70000"},
    };
    for (const auto& c : cases) {
        SAssembly a;
        std::string error;
        EXPECT_FALSE(Assembler_Assemble(c.source, 17, Strings().Interner(), a, error)) << c.source;
        EXPECT_EQ(error, c.message) << c.source;
    }
}

TEST(AssemblerTest, AddCodeBindsNamesToTheBuildersLists)
{
    CDataFileBuilder b;
    const int32_t x = b.AddVariable("x", -1, 0);
    const int32_t f = b.AddFunction("show_debug_message");
    const auto variables = [x](const std::string& n) { return n == "x" ? x : -1; };
    const auto functions = [f](const std::string& n) { return n == "show_debug_message" ? f : -1; };
    SCodeEntry e;
    e.name = "unit";
    std::string error;
    std::vector<SLineEntry> lines;
    const int32_t index =
        Assembler_AddCode(b, e, ".pos 4\npush.v $x$ #-1\ncall.i show_debug_message #1\n", variables, functions, &lines, error);
    EXPECT_EQ(index, 0) << error;
    EXPECT_EQ(b.CodeCount(), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].sourcePosition, 4u);
    EXPECT_EQ(Assembler_AddCode(b, e, "push.v $y$ #-1\n", variables, functions, nullptr, error), -1);
    EXPECT_EQ(error, "no variable named \"y\"");
    EXPECT_EQ(b.CodeCount(), 1);
}
