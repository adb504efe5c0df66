// The byte-code listing (read back against the assembler's source), the
// pre-decoded tables, the source-line lookups and the breakpoint table.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Interpreter_Fixture.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "runtime/vm/VM_Breakpoints.h"
#include "runtime/vm/VM_Listing.h"

using namespace vmtest;

namespace {

class LinesConsole : public tagIConsole {
public:
    void Output(const char* fmt, ...) override
    {
        char text[8192];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(text, sizeof text, fmt, ap);
        va_end(ap);
        m_text += text;
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        std::istringstream in(m_text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    std::string m_text;
};

// The mnemonic and operand columns of a listing line, as the source wrote
// them: everything after the byte field, with the padding collapsed.
std::string Columns(const std::string& line)
{
    const size_t colon = line.find(" : ");
    std::string rest = line.substr(colon + 3);
    // The byte field is 25 characters wide unless the bytes are longer.
    size_t i = rest.find_first_of(' ');
    if (i == std::string::npos) return "";
    rest = rest.substr(i);
    const size_t start = rest.find_first_not_of(' ');
    rest = rest.substr(start);
    std::string out;
    bool space = false;
    for (char c : rest) {
        if (c == ' ') {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

class ListingTest : public VMFixture {};

TEST_F(ListingTest, TheListingReadsBackTheAssemblersSource)
{
    Function_FreeAll();
    Function_Add("vm_listed", nullptr, 0, 0);
    // One line per instruction form whose listing shows all of it; branch
    // targets are absolute offsets as the listing prints them.
    const std::vector<std::string> source = {
        "push.d 1.500000",        "push.f 0.250000",  "push.i -2",          "push.l 5000000000",
        "push.b true",            "push.b false",     "push.s \"hello\"",   "push.e 17",
        "push.ds \"\"",           "pop.v.v $unknown$", "popz.v",            "dup.i",
        "call.i vm_listed",       "call.i 100003",    "call.v",             "ret.v",
        "exit.i",                 "conv.i.v",         "add.d.d",            "set.d.d",
        "b 0x00000004",           "bt 0x00000000",    "bf 0x00000058",      "pushenv 0x0000005c",
        "popenv 0x00000060",      "break -1",         "push.i.e",           "pushv.v",
    };
    std::string text;
    for (const std::string& line : source) text += line + "\n";
    // push.ds reads a number in the source; the listing shows the empty
    // debugger text (no debugger link is attached).
    text.replace(text.find("push.ds \"\""), 10, "push.ds 3");
    CCode* unit = Make("listed", text);
    LinesConsole console;
    VM_Disassemble("listed", unit->m_code, &console);
    const std::vector<std::string> lines = console.Lines();
    ASSERT_EQ(lines.size(), source.size());
    for (size_t i = 0; i < source.size(); ++i) EXPECT_EQ(Columns(lines[i]), source[i]) << lines[i];
    // The address, the offset and the bytes lead each line.
    char head[64];
    snprintf(head, sizeof head, "[%08x] %08x : 000000c0000000000000f83f", (unsigned)(uintptr_t)unit->m_code->m_code, 0u);
    EXPECT_EQ(lines[0].substr(0, strlen(head)), head);
    Function_FreeAll();
}

TEST_F(ListingTest, NamesAndSuffixesCoverTheTables)
{
    EXPECT_STREQ(VM_OpcodeName(0x45), "pop");
    EXPECT_STREQ(VM_OpcodeName(0x99), "call");
    EXPECT_STREQ(VM_OpcodeName(0xD9), "call");
    EXPECT_STREQ(VM_OpcodeName(0x01), "unknown");
    const char* suffixes[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds", ".~", ".u", "", "", "", "", "", ".e"};
    for (uint32_t t = 0; t < 16; ++t) EXPECT_STREQ(VM_TypeSuffix(t), suffixes[t]) << t;
    EXPECT_STREQ(VM_TypeSuffix(16), "");
}

TEST_F(ListingTest, PredecodingMapsWordsToInstructionsAndPicksSpecialHandlers)
{
    Function_FreeAll();
    Function_Add("vm_listed", nullptr, 0, 0);
    CCode* unit = Make("decoded", "push.d 1\npop.v.v $=100000$ #-7\nconv.i.v\ncall.i vm_listed\n"
                                  "call.i 100001\ncall.i 499999\ncall.i 500001\nb 0x0\n");
    VMBuffer* b = unit->m_code;
    b->Predecode();
    VMDecoded* first = b->m_decoded;
    b->Predecode();   // once only
    EXPECT_EQ(b->m_decoded, first);
    const int32_t map[] = {0, -1, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6, -1, 7, 8};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b->m_indexMap[i], map[i]) << "word " << i;
    EXPECT_EQ(b->m_decoded[0].handler, VM_Handlers[0]);
    EXPECT_EQ(b->m_decoded[1].handler, VM_DecodedHandlers.popLocalFast);
    EXPECT_EQ(b->m_decoded[2].handler, VM_DecodedHandlers.convIntToVar);
    EXPECT_EQ(b->m_decoded[3].handler, VM_DecodedHandlers.callBuiltin);
    EXPECT_EQ(b->m_decoded[4].handler, VM_DecodedHandlers.callScript);
    EXPECT_EQ(b->m_decoded[5].handler, VM_Handlers[25]);   // script_execute takes the general call
    EXPECT_EQ(b->m_decoded[6].handler, VM_Handlers[25]);
    EXPECT_EQ(b->m_decoded[7].handler, VM_Handlers[22]);
    // Each record keeps its word and where the next instruction starts.
    const int32_t next[] = {12, 20, 24, 32, 40, 48, 56, 60};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(b->m_decoded[i].next, next[i]) << i;
        uint32_t word;
        memcpy(&word, b->m_code + (i ? next[i - 1] : 0), 4);
        EXPECT_EQ(b->m_decoded[i].word, word) << i;
    }
    // Empty code: one spare entry each, nothing runs.
    CCode* empty = Make("empty", "");
    empty->m_code->Predecode();
    EXPECT_EQ(empty->m_code->m_indexMap[0], 0);
    RValue r = Run(empty);
    EXPECT_EQ(r.Kind(), (uint32_t)VALUE_UNSET);
    Function_FreeAll();
}

TEST_F(ListingTest, SourceLinesAreFoundClampedAndCut)
{
    CCode* unit = Make("lines", ".pos 5\npush.d 1\n.pos 14\npopz.d\n.pos 40\npopz.d\n");
    const VMBuffer* lines = unit->m_lines;
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(DebugInfo_FindLine(nullptr, 0), nullptr);
    EXPECT_EQ(DebugInfo_FindLine(lines, 0)->sourcePosition, 5u);
    EXPECT_EQ(DebugInfo_FindLine(lines, 11)->sourcePosition, 5u);
    EXPECT_EQ(DebugInfo_FindLine(lines, 12)->sourcePosition, 14u);
    EXPECT_EQ(DebugInfo_FindLine(lines, 100)->sourcePosition, 40u);
    CCode* late = Make("late", "push.d 1\n.pos 3\npopz.d\n");
    EXPECT_EQ(DebugInfo_FindLine(late->m_lines, 4), nullptr);

    const char* source = "a = 1;\nb = 2;\nc = 3;";
    struct Case {
        uint32_t position;
        int32_t line;
        const char* text;
    };
    const Case cases[] = {{0, 1, "a = 1;"}, {7, 2, "b = 2;"}, {12, 2, "b = 2;"}, {14, 3, "c = 3;"}, {500, 3, "c = 3;"}};
    for (const Case& c : cases) {
        const VMLineEntry e{0, c.position};
        EXPECT_EQ(DebugInfo_ParseLineDirective(&e, source, nullptr), c.line) << c.position;
        EXPECT_STREQ(DebugInfo_SourceLine(&e, source), c.text) << c.position;
    }
    EXPECT_EQ(DebugInfo_ParseLineDirective(nullptr, source, nullptr), -1);
    EXPECT_STREQ(DebugInfo_SourceLine(nullptr, source), "<unknown source line>");
    // A directive one byte into the line after a newline renumbers.
    const char* directive = "x\n #line lxs_Object_o_Create_0 10\ny\nz";
    const VMLineEntry atZ{0, (uint32_t)strlen(directive) - 1};
    char* name = nullptr;
    EXPECT_EQ(DebugInfo_ParseLineDirective(&atZ, directive, &name), 9);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "lxs_Object_o_Create_0");
    LX_FREE(name);
    // A line longer than 255 bytes is cut at 255.
    const std::string longLine(400, 'q');
    const VMLineEntry start{0, 0};
    EXPECT_EQ(strlen(DebugInfo_SourceLine(&start, longLine.c_str())), 255u);
}

TEST_F(ListingTest, BreakpointTableKeepsOneEntryPerInstructionAndRefusesOtherAddresses)
{
    VM_Init();
    CCode* listed = new CCode(0x7FFF0000, false);   // listed, so the table can find its code
    CCode* source = Unit("bp", "push.d 1\npopz.d\npopz.d\n");
    listed->m_code = source->m_code;
    source->m_code = nullptr;
    delete source;
    uint8_t* code = listed->m_code->m_code;
    EXPECT_TRUE(Debug_AddBreakpoint(code, 0, nullptr));
    EXPECT_TRUE(Debug_AddBreakpoint(code, 0, nullptr));
    EXPECT_EQ(VM_Breakpoint(1)->address, nullptr);
    EXPECT_FALSE(Debug_AddBreakpoint(code + 4, 0, nullptr));   // the double operand
    EXPECT_FALSE(Debug_AddBreakpoint(code + 2, 0, nullptr));
    uint8_t elsewhere[8] = {};
    EXPECT_FALSE(Debug_AddBreakpoint(elsewhere, 0, nullptr));
    EXPECT_TRUE(Debug_AddBreakpoint(code + 12, 0, nullptr));
    // Armed, the code runs as before: the break runs the saved instruction.
    Debug_ArmBreakpoints();
    uint32_t word;
    memcpy(&word, code + 12, 4);
    EXPECT_EQ(word, kVMBreakWord);
    VM_RestoreBreakpoints();
    memcpy(&word, code + 12, 4);
    EXPECT_EQ(word, 0x9E000000u);
    VM_RemoveBreakpoint(code);
    VM_RemoveBreakpoint(code + 100);   // not in the table: nothing changes
    EXPECT_EQ(VM_Breakpoint(0)->address, nullptr);
    EXPECT_EQ(VM_Breakpoint(1)->address, code + 12);
    Debug_ClearBreakpoints();
    EXPECT_EQ(VM_Breakpoint(1)->address, nullptr);
    delete listed;
}

TEST_F(ListingTest, AFullBreakpointTableDropsFurtherAdditions)
{
    VM_Init();
    std::string text;
    for (int i = 0; i < 300; ++i) text += "popz.d\n";
    CCode* listed = new CCode(0x7FFF0001, false);
    CCode* source = Unit("many", text);
    listed->m_code = source->m_code;
    source->m_code = nullptr;
    delete source;
    for (int i = 0; i < 300; ++i) Debug_AddBreakpoint(listed->m_code->m_code + 4 * i, 0, nullptr);
    EXPECT_EQ(VM_Breakpoint(254)->address, listed->m_code->m_code + 4 * 254);
    EXPECT_EQ(VM_Breakpoint(255)->address, nullptr);
    VM_Init();
    delete listed;
}

}  // namespace
