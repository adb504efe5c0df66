// CODE, VARI and FUNC in both layouts, with their reference chains walked the
// way the loader walks them.
#include "TestReader.h"
#include "datafile/DataFile.h"

#include <set>

using namespace datafile;

namespace {

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return out;
}

constexpr uint32_t kPushVar = 0xC005FFFFu;   // push.v self, inline operand
constexpr uint32_t kCall = 0xD9020000u;      // call with inline operand
constexpr uint32_t kRet = 0x9C000000u;       // no operand

struct SFixture
{
    CDataFileBuilder b;
    int32_t x = 0, y = 0, show = 0, unused = 0;
    int32_t main = 0, step = 0, child = 0;

    explicit SFixture(int version)
    {
        b.Header().formatVersion = static_cast<uint8_t>(version);
        const bool newer = version > 14;
        SCodeEntry m;
        m.name = "lxs_Script_main";
        m.bytecode = Words({kPushVar, 0xA0000000u, kPushVar, 0xA0000000u, kCall, 0, kPushVar, 0x20000000u, kRet});
        if (newer) {
            m.localsCount = 3;
            m.argumentCount = 2;
            m.argumentFlags = 5;
        }
        main = b.AddCode(m);
        SCodeEntry s;
        s.name = "lxs_Object_o_Step_0";
        s.bytecode = Words({kPushVar, 0xB0000000u, kCall, 0, kRet});
        step = b.AddCode(s);
        if (newer) {
            SCodeEntry c;
            c.name = "lxs_Script_inner";
            c.parent = main;
            c.offsetInParent = 24;
            c.argumentCount = 1;
            child = b.AddCode(c);
        }
        b.SetVariableCounts(4, 0, 1);
        x = b.AddVariable("x", -1, 7);
        y = b.AddVariable("y", -5, 2);
        unused = b.AddVariable("unused", -6, -6);
        // References given out of file order; the chain is in file order.
        b.AddVariableRef(x, step, 0);
        b.AddVariableRef(x, main, 24);
        b.AddVariableRef(x, main, 0);
        b.AddVariableRef(y, main, 8);
        show = b.AddFunction("show_debug_message");
        b.AddFunctionRef(show, step, 8);
        b.AddFunctionRef(show, main, 16);
        b.AddFunction("never_called");
    }
};

// Walks a chain as the loader does; returns the instruction offsets visited.
std::vector<uint32_t> Walk(const CTestFile& f, uint32_t first, uint32_t count, int distanceBits, uint32_t keepMask,
                           uint32_t& keptBitsSeen)
{
    std::vector<uint32_t> seen;
    uint32_t pos = first;
    keptBitsSeen = 0;
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_TRUE(f.Inside("CODE", pos, 8)) << "reference " << i << " at " << pos;
        if (!f.Inside("CODE", pos, 8)) break;
        EXPECT_NE(f.U32(pos) & 0x40000000u, 0u);
        seen.push_back(pos);
        const uint32_t operand = f.U32(pos + 4);
        keptBitsSeen |= operand & keepMask;
        int64_t distance;
        if (distanceBits == 32) {
            distance = static_cast<int32_t>(operand);
        } else {
            const uint32_t low = operand & ((1u << distanceBits) - 1);
            distance = static_cast<int32_t>(low << (32 - distanceBits)) >> (32 - distanceBits);
        }
        if (i + 1 == count) {
            EXPECT_EQ(distance, 0);
        }
        pos = static_cast<uint32_t>(pos + distance);
    }
    return seen;
}

} // namespace

TEST(DataFileCode, NewerLayoutRecordsBlocksAndSharedCode)
{
    SFixture fx(15);
    std::vector<uint8_t> bytes;
    std::string error;
    SLayout layout;
    ASSERT_TRUE(fx.b.Build(bytes, error, &layout)) << error;
    CTestFile f(bytes);
    const uint32_t c = f.At("CODE");
    ASSERT_EQ(f.U32(c), 3u);
    const char* names[] = {"lxs_Script_main", "lxs_Object_o_Step_0", "lxs_Script_inner"};
    std::vector<uint32_t> blocks;
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t rec = f.U32(c + 4 + 4 * i);
        ASSERT_TRUE(f.Inside("CODE", rec, 20));
        EXPECT_EQ(rec, layout.codeRecords[i]);
        EXPECT_EQ(f.Str(f.U32(rec)), names[i]);
        const uint32_t block = rec + 12 + f.U32(rec + 12);
        EXPECT_EQ(block % 4, 0u);
        EXPECT_TRUE(f.Inside("CODE", block, f.U32(rec + 4)));
        blocks.push_back(block);
    }
    const uint32_t main = f.U32(c + 4), step = f.U32(c + 8), inner = f.U32(c + 12);
    EXPECT_EQ(f.U32(main + 4), 36u);
    EXPECT_EQ(f.U16(main + 8), 3);
    EXPECT_EQ(f.U16(main + 10), 2 | (5 << 13));
    EXPECT_EQ(f.U32(main + 16), 0u);
    EXPECT_EQ(f.U32(step + 4), 20u);
    EXPECT_EQ(f.U32(step + 16), 0u);
    // The shared entry points at its parent's block with its own start.
    EXPECT_EQ(blocks[2], blocks[0]);
    EXPECT_EQ(f.U32(inner + 4), 36u);
    EXPECT_EQ(f.U32(inner + 16), 24u);
    EXPECT_EQ(f.U16(inner + 10), 1);
    // Instruction words are copied as written.
    EXPECT_EQ(f.U32(blocks[0]), kPushVar);
    EXPECT_EQ(f.U32(blocks[0] + 32), kRet);
    EXPECT_EQ(f.U32(blocks[1] + 8), kCall);

    // VARI: counts, then 20-byte records.
    const uint32_t v = f.At("VARI");
    EXPECT_EQ(f.Find("VARI")->length, 12u + 3 * 20);
    EXPECT_EQ(f.I32(v), 4);
    EXPECT_EQ(f.I32(v + 4), 0);
    EXPECT_EQ(f.I32(v + 8), 1);
    struct SVar
    {
        const char* name;
        int32_t scope, slot;
        std::set<uint32_t> refs;
        uint32_t kept;
    };
    const SVar vars[] = {{"x", -1, 7, {blocks[0], blocks[0] + 24, blocks[1]}, 0xB0000000u},
                         {"y", -5, 2, {blocks[0] + 8}, 0xA0000000u},
                         {"unused", -6, -6, {}, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(vars[i].name);
        const uint32_t r = v + 12 + 20 * i;
        EXPECT_EQ(f.Str(f.U32(r)), vars[i].name);
        EXPECT_EQ(f.I32(r + 4), vars[i].scope);
        EXPECT_EQ(f.I32(r + 8), vars[i].slot);
        const uint32_t count = f.U32(r + 12);
        EXPECT_EQ(count, vars[i].refs.size());
        if (count == 0) {
            EXPECT_EQ(f.U32(r + 16), 0u);
            continue;
        }
        uint32_t kept;
        const auto seen = Walk(f, f.U32(r + 16), count, 28, 0xF0000000u, kept);
        EXPECT_EQ(std::set<uint32_t>(seen.begin(), seen.end()), vars[i].refs);
        EXPECT_EQ(kept, vars[i].kept);   // top bits survive
    }

    // FUNC: count, records, then the code-locals table.
    const uint32_t fn = f.At("FUNC");
    ASSERT_EQ(f.U32(fn), 2u);
    EXPECT_EQ(f.Str(f.U32(fn + 4)), "show_debug_message");
    ASSERT_EQ(f.U32(fn + 8), 2u);
    uint32_t kept;
    const auto seen = Walk(f, f.U32(fn + 12), 2, 32, 0, kept);
    EXPECT_EQ(std::set<uint32_t>(seen.begin(), seen.end()), (std::set<uint32_t>{blocks[0] + 16, blocks[1] + 8}));
    EXPECT_EQ(f.Str(f.U32(fn + 16)), "never_called");
    EXPECT_EQ(f.U32(fn + 20), 0u);
    EXPECT_EQ(f.U32(fn + 24), 0u);
    EXPECT_EQ(f.U32(fn + 28), 0u);   // no code locals
    EXPECT_EQ(f.Find("FUNC")->length, 32u);
}

TEST(DataFileCode, CodeLocalsTable)
{
    SFixture fx(16);
    fx.b.AddCodeLocals({"lxs_Script_main", {"i", "total", "i2"}});
    fx.b.AddCodeLocals({"lxs_Script_inner", {}});
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(fx.b.Build(bytes, error)) << error;
    CTestFile f(bytes);
    const uint32_t t = f.At("FUNC") + 4 + 2 * 12;
    ASSERT_EQ(f.U32(t), 2u);
    EXPECT_EQ(f.U32(t + 4), 3u);
    EXPECT_EQ(f.Str(f.U32(t + 8)), "lxs_Script_main");
    EXPECT_EQ(f.Str(f.U32(t + 12)), "i");
    EXPECT_EQ(f.Str(f.U32(t + 16)), "total");
    EXPECT_EQ(f.Str(f.U32(t + 20)), "i2");
    EXPECT_EQ(f.U32(t + 24), 0u);
    EXPECT_EQ(f.Str(f.U32(t + 28)), "lxs_Script_inner");
    EXPECT_EQ(f.Find("FUNC")->content + f.Find("FUNC")->length, t + 32);
}

TEST(DataFileCode, OlderLayout)
{
    SFixture fx(14);
    std::vector<uint8_t> bytes;
    std::string error;
    SLayout layout;
    ASSERT_TRUE(fx.b.Build(bytes, error, &layout)) << error;
    CTestFile f(bytes);
    const uint32_t c = f.At("CODE");
    ASSERT_EQ(f.U32(c), 2u);
    const uint32_t main = f.U32(c + 4), step = f.U32(c + 8);
    EXPECT_EQ(f.Str(f.U32(main)), "lxs_Script_main");
    EXPECT_EQ(f.U32(main + 4), 36u);
    EXPECT_EQ(f.U32(main + 8), kPushVar);   // byte code right after the length
    EXPECT_EQ(step, main + 8 + 36);
    EXPECT_EQ(f.U32(step + 4), 20u);
    EXPECT_EQ(layout.codeBlocks[1], step + 8);

    // VARI: 12-byte records filling the chunk, no counts.
    const uint32_t v = f.At("VARI");
    EXPECT_EQ(f.Find("VARI")->length, 36u);
    EXPECT_EQ(f.Str(f.U32(v)), "x");
    ASSERT_EQ(f.U32(v + 4), 3u);
    uint32_t kept;
    auto seen = Walk(f, f.U32(v + 8), 3, 29, 0xE0000000u, kept);
    EXPECT_EQ(std::set<uint32_t>(seen.begin(), seen.end()), (std::set<uint32_t>{main + 8, main + 8 + 24, step + 8}));
    EXPECT_EQ(kept, 0xA0000000u);   // bits 29-31 of the three operands
    EXPECT_EQ(f.Str(f.U32(v + 12)), "y");
    EXPECT_EQ(f.Str(f.U32(v + 24)), "unused");

    // FUNC: records only.
    const uint32_t fn = f.At("FUNC");
    EXPECT_EQ(f.Find("FUNC")->length, 24u);
    EXPECT_EQ(f.Str(f.U32(fn)), "show_debug_message");
    EXPECT_EQ(f.U32(fn + 4), 2u);
    seen = Walk(f, f.U32(fn + 8), 2, 32, 0, kept);
    EXPECT_EQ(std::set<uint32_t>(seen.begin(), seen.end()), (std::set<uint32_t>{main + 8 + 16, step + 8 + 8}));
}

TEST(DataFileCode, EmptyCodeChunksWhenEnabled)
{
    CDataFileBuilder b;
    b.EnableCode();
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(b.Build(bytes, error)) << error;
    CTestFile f(bytes);
    EXPECT_EQ(f.Find("CODE")->length, 4u);
    EXPECT_EQ(f.U32(f.At("CODE")), 0u);
    EXPECT_EQ(f.Find("VARI")->length, 12u);
    EXPECT_EQ(f.Find("FUNC")->length, 8u);
}

TEST(DataFileCode, RefusedCode)
{
    struct SCase
    {
        const char* what;
        void (*setup)(CDataFileBuilder&);
        const char* message;
    };
    const SCase cases[] = {
        {"reference not on an instruction boundary",
         [](CDataFileBuilder& b) {
             b.AddCode({"a", Words({kPushVar, 0, kRet}), 0, 0, 0, -1, 0});
             b.AddVariableRef(b.AddVariable("v", -1, 0), 0, 2);
         },
         "variables[0] (v): reference at 2 of code[0]: not an instruction"},
        {"reference past the end",
         [](CDataFileBuilder& b) {
             b.AddCode({"a", Words({kPushVar, 0, kRet}), 0, 0, 0, -1, 0});
             b.AddFunctionRef(b.AddFunction("f"), 0, 8);
         },
         "functions[0] (f): reference at 8 of code[0]: not an instruction"},
        {"instruction without operand",
         [](CDataFileBuilder& b) {
             b.AddCode({"a", Words({kRet, 0, kRet}), 0, 0, 0, -1, 0});
             b.AddVariableRef(b.AddVariable("v", -1, 0), 0, 0);
         },
         "no inline operand"},
        {"one instruction in two chains",
         [](CDataFileBuilder& b) {
             b.AddCode({"a", Words({kPushVar, 0, kRet}), 0, 0, 0, -1, 0});
             b.AddVariableRef(b.AddVariable("v", -1, 0), 0, 0);
             b.AddFunctionRef(b.AddFunction("f"), 0, 0);
         },
         "already referenced by variables[0] (v)"},
        {"reference into shared code",
         [](CDataFileBuilder& b) {
             b.AddCode({"a", Words({kRet, kPushVar, 0}), 0, 0, 0, -1, 0});
             b.AddCode({"b", {}, 0, 0, 0, 0, 4});
             b.AddVariableRef(b.AddVariable("v", -1, 0), 1, 0);
         },
         "shares its parent's code"},
        {"reference to a missing code entry",
         [](CDataFileBuilder& b) {
             b.AddCode({"a", Words({kRet}), 0, 0, 0, -1, 0});
             b.AddVariableRef(b.AddVariable("v", -1, 0), 4, 0);
         },
         "no such code entry"},
        {"reference to a missing variable",
         [](CDataFileBuilder& b) {
             b.AddCode({"a", Words({kRet}), 0, 0, 0, -1, 0});
             b.AddVariableRef(3, 0, 0);
         },
         "variable 3, which does not exist"},
        {"shared code starting at 0",
         [](CDataFileBuilder& b) {
             b.AddCode({"a", Words({kRet}), 0, 0, 0, -1, 0});
             b.AddCode({"b", {}, 0, 0, 0, 0, 0});
         },
         "code[1] (b): start offset 0"},
        {"shared code of shared code",
         [](CDataFileBuilder& b) {
             b.AddCode({"a", Words({kRet, kRet}), 0, 0, 0, -1, 0});
             b.AddCode({"b", {}, 0, 0, 0, 0, 4});
             b.AddCode({"c", {}, 0, 0, 0, 1, 4});
         },
         "code[2] (c): parent 1"},
        {"partial instruction word",
         [](CDataFileBuilder& b) { b.AddCode({"a", {1, 2, 3}, 0, 0, 0, -1, 0}); },
         "not whole instruction words"},
        {"older layout with shared code",
         [](CDataFileBuilder& b) {
             b.Header().formatVersion = 14;
             b.AddCode({"a", Words({kRet, kRet}), 0, 0, 0, -1, 0});
             b.AddCode({"b", {}, 0, 0, 0, 0, 4});
         },
         "stores no shared code"},
        {"older layout with code locals",
         [](CDataFileBuilder& b) {
             b.Header().formatVersion = 13;
             b.AddCode({"a", Words({kRet}), 0, 0, 0, -1, 0});
             b.AddCodeLocals({"a", {"i"}});
         },
         "no code-locals table"},
        {"variables without code",
         [](CDataFileBuilder& b) { b.AddVariable("v", -1, 0); },
         "need code"},
        {"argument count too large",
         [](CDataFileBuilder& b) { b.AddCode({"a", {}, 0, 8192, 0, -1, 0}); },
         "argument count"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CDataFileBuilder b;
        c.setup(b);
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(b.Build(bytes, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
