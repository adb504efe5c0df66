// Script vertex formats and vertex buffers: format layout and refusals, the
// checked and unchecked writers, growth, submits and their pieces on the
// recording device, freezing, and buffers made from byte buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <utility>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "library/buffer/Buffer_Table.h"
#include "render/VertexBuffer.h"
#include "render/VertexBuffer_Builtins.h"
#include "render/VertexBuilderM.h"
#include "render/VertexFormat.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/IBuffer.h"
#include "runtime/Value_Convert.h"
#include "support/Builtin_Call.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

using builtincall::CallNumbers;
using testvalue::Bool;
using testvalue::I32;
using testvalue::I64;
using testvalue::Real;

namespace {
class VertexBufferTest : public RecordedBackEnd {
protected:
    ScriptErrorRecording recording;
    std::vector<int32_t> buffers;

    void SetUp() override
    {
        RecordedBackEnd::SetUp();
        int32_t id;
        if (!Function_Find("vertex_begin", &id)) {
            VertexBuffer_RegisterBuiltins();
            VertexFormat_RegisterBuiltins();
        }
        VertexBuffer_SetWriters(true);
        Clear();
    }
    void TearDown() override
    {
        for (int32_t b : buffers) VertexBuffer_Destroy(b);
        VertexBuffer_SetWriters(true);
        Clear();
        RecordedBackEnd::TearDown();
    }
    static void Clear()
    {
        Error_SetLast(nullptr);
        Error_SetAborting(false);
        ScriptErrors().clear();
    }
    static double Call(const char* name, std::initializer_list<double> args = {})
    {
        RValue r = CallNumbers(name, args);
        // The unchecked writers leave their result undefined.
        const double d = r.Kind() == VALUE_UNDEFINED ? 0.0 : RValue_GetReal(&r);
        RValue_Free(&r);
        Error_SetAborting(false);
        return d;
    }
    static std::string Reported()
    {
        std::string text = Error_GetLast() ? Error_GetLast() : "";
        for (const std::string& e : ScriptErrors()) text += "|" + e;
        return text;
    }
    // A format of the given adders (names after vertex_format_add_).
    static int32_t Format(std::initializer_list<const char*> adds)
    {
        Call("vertex_format_begin");
        for (const char* a : adds) Call((std::string("vertex_format_add_") + a).c_str());
        return int32_t(Call("vertex_format_end"));
    }
    int32_t Buffer(double size = -1)
    {
        const int32_t id = int32_t(size < 0 ? Call("vertex_create_buffer") : Call("vertex_create_buffer_ext", {size}));
        buffers.push_back(id);
        return id;
    }
    std::vector<std::string> Draws() { return rec()->Find("Draw "); }
};

struct Vertex20 {
    float x, y;
    uint32_t colour;
    float u, v;
};
}  // namespace

TEST_F(VertexBufferTest, FormatsLayTheirElementsOutInOrder)
{
    const int32_t a = Format({"position", "colour", "textcoord"});
    const VertexFormat* f = VertexFormat_Get(a);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(a & 0x1000000);
    EXPECT_EQ(f->stride, 20u);
    EXPECT_EQ(f->elements[1].offset, 8u);
    EXPECT_EQ(f->elements[2].offset, 12u);
    EXPECT_EQ(f->usageMask, 0x16u);
    EXPECT_EQ(f->elementMask, 7u);
    EXPECT_EQ(VertexFormat_Size(a), 20u);

    const int32_t b = Format({"normal", "normal", "texcoord", "color"});
    const VertexFormat* g = VertexFormat_Get(b);
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->inputs[1].semantic, "NORMAL");
    EXPECT_EQ(g->inputs[0].semanticIndex, 0u);
    EXPECT_EQ(g->inputs[1].semanticIndex, 1u);
    EXPECT_EQ(g->inputs[3].format, gfx::Format::UByte4Norm);

    Call("vertex_format_delete", {double(a)});
    EXPECT_EQ(VertexFormat_Get(a), nullptr);
    const int32_t c = Format({"position_3d"});
    EXPECT_NE(c, a);
    EXPECT_GT(c, b);
    Call("vertex_format_delete", {double(b)});
    Call("vertex_format_delete", {double(c)});
}

TEST_F(VertexBufferTest, FormatRefusalsKeepTheBuildStateAsItWas)
{
    Call("vertex_format_add_normal");
    EXPECT_NE(Reported().find("vertex_format_add_normal(): haven't started a new format."), std::string::npos);
    Clear();
    Call("vertex_format_add_custom", {1, 1});
    EXPECT_NE(Reported().find("vertex_format_add_custom(): haven't started a new format."), std::string::npos);
    Clear();
    Call("vertex_format_end");
    EXPECT_NE(Reported().find("vertex_format_end(): Can't end format, you haven't started one yet."), std::string::npos);

    Call("vertex_format_begin");
    Clear();
    Call("vertex_format_begin");
    EXPECT_NE(Reported().find("Can't start a new format, still creating another one."), std::string::npos);
    for (int i = 0; i < 32; ++i) Call("vertex_format_add_custom", {1, i % 2 ? 6.0 : 3.0});
    Clear();
    Call("vertex_format_add_position");
    EXPECT_NE(Reported().find("vertex_format_add_position(): Too many elements"), std::string::npos);
    Clear();
    Call("vertex_format_add_custom", {1, 1});
    EXPECT_NE(Reported().find("vertex_format_add_custom(): Too many elements"), std::string::npos);
    struct Row {
        double kind, usage;
        const char* text;
    } refused[] = {{0, 1, "illegal types"}, {7, 1, "illegal types"}, {1, 0, "illegal usage"}, {1, 15, "illegal usage"}};
    for (const Row& r : refused) {
        Clear();
        Call("vertex_format_add_custom", {r.kind, r.usage});
        EXPECT_NE(Reported().find(r.text), std::string::npos) << r.kind << " " << r.usage;
    }
    const int32_t id = int32_t(Call("vertex_format_end"));
    const VertexFormat* f = VertexFormat_Get(id);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->elementCount, 32);
    EXPECT_EQ(f->elements[1].usage, VU_TexCoord);  // usage 6 is stored as a texture coordinate
    EXPECT_EQ(f->stride, 128u);
    Call("vertex_format_delete", {double(id)});
}

TEST_F(VertexBufferTest, CheckedWritersFillElementsInAnyOrderAndRefuseARepeat)
{
    const int32_t format = Format({"position", "colour", "textcoord"});
    const int32_t vb = Buffer();
    Call("vertex_begin", {double(vb), double(format)});
    Call("vertex_texcoord", {double(vb), 0.25, 0.75});
    Call("vertex_position", {double(vb), 3, 4});
    Call("vertex_colour", {double(vb), 0x0000FF, 0.5});
    EXPECT_EQ(Call("vertex_get_number", {double(vb)}), 1);
    Call("vertex_position", {double(vb), 5, 6});
    Clear();
    Call("vertex_position", {double(vb), 7, 8});
    EXPECT_NE(Reported().find("VERTEX BUILDER: element already written, must write the whole vertex first"),
              std::string::npos);
    Clear();
    Call("vertex_end", {double(vb)});
    EXPECT_NE(Reported().find("Must finish writing vertex before end."), std::string::npos);
    EXPECT_EQ(VertexBuffer_Get(vb)->writingFormat, format) << "the buffer stays open";
    Call("vertex_argb", {double(vb), double(0x80112233u)});
    Call("vertex_texcoord", {double(vb), 1, 0});
    Call("vertex_end", {double(vb)});

    const VertexBuffer* b = VertexBuffer_Get(vb);
    ASSERT_EQ(b->vertexCount, 2);
    Vertex20 v[2];
    std::memcpy(v, b->bytes, sizeof v);
    EXPECT_EQ(v[0].x, 3);
    EXPECT_EQ(v[0].y, 4);
    EXPECT_EQ(v[0].colour, 0x7F0000FFu);
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[1].y, 6);
    EXPECT_EQ(v[1].colour, 0x80112233u);
    EXPECT_EQ(b->contentFormat, format);

    struct Row {
        std::vector<double> args;
        const char* name;
        const char* text;
    } refused[] = {
        {{double(vb), 1, 2}, "vertex_position", "VERTEX BUILDER: Must use vertex_begin() before writing to buffer"},
        {{9999, 1, 2}, "vertex_position", "VERTEX BUILDER: Illegal vertex buffer specified."},
        {{double(vb), 1}, "vertex_position", "VERTEX BUILDER: Illegal argument count"},
    };
    for (const Row& r : refused) {
        Clear();
        std::vector<RValue> args;
        for (double d : r.args) args.push_back(testvalue::Real(d));
        builtincall::CallValues(r.name, args);
        EXPECT_NE(Reported().find(r.text), std::string::npos) << r.text;
    }
    Clear();
    Call("vertex_begin", {double(vb), double(format)});
    Call("vertex_normal", {double(vb), 0, 0, 1});
    EXPECT_NE(Reported().find("VERTEX BUILDER: Vertex format does not contain selected type."), std::string::npos);
    Call("vertex_format_delete", {double(format)});
}

TEST_F(VertexBufferTest, FloatWritersFillTheMatchingElementsInTurnAndTheBufferGrows)
{
    Call("vertex_format_begin");
    Call("vertex_format_add_custom", {2, 4});
    Call("vertex_format_add_custom", {2, 3});
    Call("vertex_format_add_position");
    Call("vertex_format_add_colour");
    const int32_t format = int32_t(Call("vertex_format_end"));
    const int32_t vb = Buffer(100);
    EXPECT_EQ(Call("vertex_get_buffer_size", {double(vb)}), 256);
    Call("vertex_begin", {double(vb), double(format)});
    for (int i = 0; i < 20; ++i) {
        Call("vertex_float2", {double(vb), 1, 2});
        Call("vertex_float2", {double(vb), 3, 4});
        Call("vertex_position", {double(vb), double(i), 0});
        Call("vertex_argb", {double(vb), 0});
    }
    Call("vertex_end", {double(vb)});
    const VertexBuffer* b = VertexBuffer_Get(vb);
    EXPECT_EQ(b->vertexCount, 20);
    // 256 -> 256 + 128 + 28 = 412 -> 412 + 206 + 28 = 646: room for 20 vertices of 28.
    EXPECT_EQ(Call("vertex_get_buffer_size", {double(vb)}), 646);
    float f[7];
    std::memcpy(f, b->bytes + 19 * 28, sizeof f);
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[2], 3);
    EXPECT_EQ(f[4], 19);
    Call("vertex_format_delete", {double(format)});
}

TEST_F(VertexBufferTest, UncheckedWritersAppendInCallOrderAndIgnoreUnknownBuffers)
{
    const int32_t format = Format({"position", "colour"});
    const int32_t vb = Buffer(256);
    VertexBuffer_SetWriters(false);
    Call("vertex_begin", {double(vb), double(format)});
    for (int i = 0; i < 20; ++i) {
        Call("vertex_colour", {double(vb), 0xFF, 1});  // wrong order: written as given
        Call("vertex_position", {double(vb), double(i), 1});
    }
    Call("vertex_position", {12345, 1, 1});
    Call("vertex_end", {double(vb)});
    const VertexBuffer* b = VertexBuffer_Get(vb);
    EXPECT_EQ(b->vertexCount, 20);
    EXPECT_EQ(b->written, 240u);
    uint32_t word;
    float x;
    std::memcpy(&word, b->bytes + 12 * 19, 4);
    std::memcpy(&x, b->bytes + 12 * 19 + 4, 4);
    EXPECT_EQ(word, 0xFF0000FFu);
    EXPECT_EQ(x, 19);
    EXPECT_EQ(Reported(), "");
    Call("vertex_format_delete", {double(format)});
}

// Each unchecked writer's bytes for arguments of every number kind, for
// integers past the 32-bit range and for fractional ids: the plain-real path
// and the getters' path must agree.
TEST_F(VertexBufferTest, UncheckedWritersGiveTheSameBytesWhateverTheKindOfTheirArguments)
{
    struct Case {
        const char* add;  // the format's one element (after vertex_format_add_)
        const char* writer;
        std::vector<RValue> args;  // after the buffer id
        double idOffset;           // added to the real id (truncated toward zero)
        bool idAsInt;              // the id passed as a 32-bit integer instead
        std::vector<uint8_t> bytes;
    };
    auto floats = [](std::initializer_list<float> fs) {
        std::vector<uint8_t> b(fs.size() * 4);
        std::memcpy(b.data(), fs.begin(), b.size());
        return b;
    };
    auto word = [](uint32_t w) {
        std::vector<uint8_t> b(4);
        std::memcpy(b.data(), &w, 4);
        return b;
    };
    const Case cases[] = {
        {"position", "vertex_position", {Real(1.5), Real(-2)}, 0, false, floats({1.5f, -2})},
        {"position", "vertex_position", {I32(3), I64(-4)}, 0, false, floats({3, -4})},
        {"position", "vertex_position", {Bool(true), Real(0.25)}, 0, false, floats({1, 0.25f})},
        {"position", "vertex_position", {Real(5), Real(6)}, 0.75, false, floats({5, 6})},
        {"position", "vertex_position", {Real(7), Real(8)}, 0, true, floats({7, 8})},
        {"position_3d", "vertex_position_3d", {Real(1), I32(2), Real(3)}, 0, false, floats({1, 2, 3})},
        {"texcoord", "vertex_texcoord", {Real(0.5), I64(1)}, 0, false, floats({0.5f, 1})},
        {"normal", "vertex_normal", {Real(0), Real(-1), Real(0.5)}, 0, false, floats({0, -1, 0.5f})},
        {"colour", "vertex_colour", {Real(0x123456), Real(0.5)}, 0, false, word(0x7F123456u)},
        {"colour", "vertex_colour", {I32(0x123456), I32(1)}, 0, false, word(0xFF123456u)},
        {"colour", "vertex_colour", {Real(4294967295.0), Real(1)}, 0, false, word(0xFFFFFFFFu)},
        {"colour", "vertex_colour", {Real(-1), Real(2)}, 0, false, word(0xFFFFFFFFu)},
        {"colour", "vertex_colour", {Real(0xFF), Real(-1)}, 0, false, word(0x000000FFu)},
        {"colour", "vertex_argb", {Real(2164195328.0)}, 0, false, word(0x80FF0000u)},
        {"colour", "vertex_argb", {I64(0x80FF0000)}, 0, true, word(0x80FF0000u)},
        {"custom", "vertex_ubyte4", {Real(1), Real(2), Real(255), Real(300.7)}, 0, false, {1, 2, 255, 44}},
        {"custom", "vertex_ubyte4", {I32(9), Bool(true), Real(4294967297.0), I64(-1)}, 0, false, {9, 1, 1, 255}},
        {"custom", "vertex_float4", {Real(1), Real(2), I32(3), Real(4)}, 0, false, floats({1, 2, 3, 4})},
    };
    VertexBuffer_SetWriters(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " " + std::to_string(&c - cases));
        int32_t format;
        if (std::strcmp(c.add, "custom") == 0) {
            Call("vertex_format_begin");
            Call("vertex_format_add_custom", {std::strcmp(c.writer, "vertex_ubyte4") == 0 ? 6.0 : 4.0, 8});
            format = int32_t(Call("vertex_format_end"));
        } else {
            format = Format({c.add});
        }
        const int32_t vb = Buffer(256);
        Call("vertex_begin", {double(vb), double(format)});
        std::vector<RValue> args{c.idAsInt ? I32(vb) : Real(vb + c.idOffset)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RValue r = builtincall::CallValues(c.writer, args);
        RValue_Free(&r);
        const VertexBuffer* b = VertexBuffer_Get(vb);
        ASSERT_EQ(b->written, c.bytes.size());
        EXPECT_EQ(std::vector<uint8_t>(b->bytes, b->bytes + b->written), c.bytes);
        EXPECT_EQ(b->vertexCount, 1);
        Call("vertex_end", {double(vb)});
        Call("vertex_format_delete", {double(format)});
    }
    EXPECT_EQ(Reported(), "");
}

// The unchecked writers' quick path (plain reals into the buffer written
// last, with room) against the checked writers, over colours at the edges of
// the 32-bit range, alphas at the edges of the byte and coordinates of the
// same values, written as many vertices as make the buffer grow several
// times on the way: the same bytes and the same count.
TEST_F(VertexBufferTest, UncheckedWritersWriteWhatTheCheckedOnesWriteAcrossGrowth)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        double colour, alpha;
    } colours[] = {{0x00FF8040, 1},      {-2147483648.0, 1},  {-2147483648.5, 0.5}, {-2147483649.0, 1},
                   {2147483647.75, 1},   {2147483648.0, 1},   {4294967295.0, 0.25}, {nan, 1},
                   {inf, 1},             {-inf, 1},           {0x123456, nan},      {0x123456, -inf},
                   {0x123456, inf},      {0x123456, 1.003},   {0x123456, 0.004},    {0x123456, 0.003},
                   {-1, -0.0},           {0x7FFFFFFF, 0.999}};
    const int32_t format = Format({"position", "colour", "texcoord"});
    auto write = [&](int32_t vb) {
        Call("vertex_begin", {double(vb), double(format)});
        for (int i = 0; i < 40; ++i)
            for (const auto& c : colours) {
                // The edge values as coordinates too: NaN, infinities, reals
                // past a float's range and its exact integers.
                Call("vertex_position", {double(vb), c.colour, -i * 3.25});
                Call("vertex_colour", {double(vb), c.colour, c.alpha});
                Call("vertex_texcoord", {double(vb), 1.0 / (i + 1), i * 1e37 + c.alpha});
            }
        Call("vertex_end", {double(vb)});
        const VertexBuffer* b = VertexBuffer_Get(vb);
        return std::make_pair(b->vertexCount, std::vector<uint8_t>(b->bytes, b->bytes + b->written));
    };
    const auto checked = write(Buffer(256));
    VertexBuffer_SetWriters(false);
    const int32_t quick = Buffer(256);
    const auto unchecked = write(quick);
    EXPECT_EQ(unchecked.first, 40 * int(std::size(colours)));
    EXPECT_EQ(unchecked.first, checked.first);
    EXPECT_EQ(unchecked.second, checked.second);
    EXPECT_GT(VertexBuffer_Get(quick)->capacity, 32u * 256) << "the buffer grew on the way";

    // Bytes from reals of every range: each the low byte of the 32-bit
    // reading (NaN and reals past 64 bits included).
    VertexBuffer_SetWriters(true);
    Call("vertex_format_begin");
    Call("vertex_format_add_custom", {6, 8});
    const int32_t bytes = int32_t(Call("vertex_format_end"));
    auto writeBytes = [&](int32_t vb) {
        Call("vertex_begin", {double(vb), double(bytes)});
        for (int i = 0; i < 40; ++i)
            for (const auto& c : colours) Call("vertex_ubyte4", {double(vb), c.colour, c.alpha * 300.7, -i * 1e19, double(i)});
        Call("vertex_end", {double(vb)});
        const VertexBuffer* b = VertexBuffer_Get(vb);
        return std::make_pair(b->vertexCount, std::vector<uint8_t>(b->bytes, b->bytes + b->written));
    };
    const auto checkedBytes = writeBytes(Buffer(256));
    VertexBuffer_SetWriters(false);
    EXPECT_EQ(writeBytes(Buffer(256)), checkedBytes);
    EXPECT_EQ(Reported(), "");
    Call("vertex_format_delete", {double(format)});
    Call("vertex_format_delete", {double(bytes)});
}

// The unchecked writers remember the last buffer they found: writes
// alternating between buffers, after vertex_end, to destroyed buffers and to
// new buffers in their slots each reach the buffer the id names then.
TEST_F(VertexBufferTest, UncheckedWritersFollowTheBufferTheirIdNamesNow)
{
    const int32_t format = Format({"position"});
    const int32_t x = Buffer(256), a = Buffer(256), b = Buffer(256);
    VertexBuffer_SetWriters(false);
    Call("vertex_begin", {double(a), double(format)});
    Call("vertex_begin", {double(b), double(format)});
    Call("vertex_position", {double(a), 1, 1});
    Call("vertex_position", {double(b), 2, 2});
    Call("vertex_position", {double(a), 3, 3});
    auto positions = [](int32_t id) {
        const VertexBuffer* vb = VertexBuffer_Get(id);
        std::vector<float> f(vb->written / 4);
        std::memcpy(f.data(), vb->bytes, vb->written);
        return f;
    };
    EXPECT_EQ(positions(a), (std::vector<float>{1, 1, 3, 3}));
    EXPECT_EQ(positions(b), (std::vector<float>{2, 2}));
    EXPECT_EQ(VertexBuffer_Get(a)->vertexCount, 2);

    Call("vertex_end", {double(a)});
    Call("vertex_position", {double(a), 9, 9});
    EXPECT_EQ(positions(a), (std::vector<float>{1, 1, 3, 3})) << "no write after vertex_end";
    Call("vertex_begin", {double(a), double(format)});
    Call("vertex_position", {double(a), 5, 5});
    EXPECT_EQ(positions(a), (std::vector<float>{5, 5})) << "writing starts again after vertex_begin";

    Call("vertex_position", {double(b), 4, 4});
    Call("vertex_delete_buffer", {double(x)});
    Call("vertex_delete_buffer", {double(b)});
    Call("vertex_position", {double(b), 6, 6});  // no buffer: nothing written
    // The next buffer takes the first emptied slot, and likely the record
    // freed last (b's): a write by b's id must still find no buffer.
    const int32_t wide = Format({"position", "colour"});
    const int32_t c = Buffer(256);
    ASSERT_EQ(c, x);
    Call("vertex_begin", {double(c), double(wide)});
    Call("vertex_position", {double(b), 8, 8});
    EXPECT_EQ(VertexBuffer_Get(c)->written, 0u) << "no write through the emptied slot";
    Call("vertex_position", {double(c), 7, 7});
    Call("vertex_colour", {double(c), 0xFF, 1});
    EXPECT_EQ(VertexBuffer_Get(c)->written, 12u);
    EXPECT_EQ(VertexBuffer_Get(c)->vertexCount, 1);
    EXPECT_EQ(positions(c)[0], 7);
    const int32_t d = Buffer(256);
    ASSERT_EQ(d, b) << "the next buffer takes the other emptied slot";
    Call("vertex_begin", {double(d), double(format)});
    Call("vertex_position", {double(d), 9, 9});
    EXPECT_EQ(positions(d), (std::vector<float>{9, 9}));
    EXPECT_EQ(positions(a), (std::vector<float>{5, 5}));
    EXPECT_EQ(Reported(), "");
    Call("vertex_end", {double(a)});
    Call("vertex_end", {double(c)});
    Call("vertex_end", {double(d)});
    Call("vertex_format_delete", {double(format)});
    Call("vertex_format_delete", {double(wide)});
}

TEST_F(VertexBufferTest, SubmitCopiesSmallBuffersAndCutsLargeListsIntoWholePieces)
{
    const int32_t format = Format({"position_3d", "normal", "colour", "texcoord"});  // stride 36
    const int32_t vb = Buffer();
    VertexBuffer_SetWriters(false);
    Call("vertex_begin", {double(vb), double(format)});
    for (int i = 0; i < 20000; ++i) {
        Call("vertex_position_3d", {double(vb), 0, 0, 0});
        Call("vertex_normal", {double(vb), 0, 0, 1});
        Call("vertex_argb", {double(vb), 0xFFFFFFFF});
        Call("vertex_texcoord", {double(vb), 0, 0});
    }
    Call("vertex_end", {double(vb)});
    VertexBuffer_SetWriters(true);
    rec()->calls.clear();
    const uint32_t reservations = GR_Batch_Counters().reservations;
    Call("vertex_submit", {double(vb), 4, -1});
    EXPECT_EQ(GR_Batch_Counters().reservations - reservations, 2u) << "pieces of 16383 and 3617 vertices";
    GR_Batch_Flush();
    // Each piece is over the few thousand vertices a batch takes before it is
    // handed over: its own draw.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"Draw 16383 0", "Draw 3617 0"}));
    rec()->calls.clear();
    Call("vertex_submit", {double(vb), 5, -1});
    GR_Batch_Flush();
    EXPECT_TRUE(Draws().empty()) << "a strip this large draws nothing";

    const int32_t small = Buffer();
    Call("vertex_begin", {double(small), double(format)});
    for (int i = 0; i < 3; ++i) {
        Call("vertex_position_3d", {double(small), double(i), 0, 0});
        Call("vertex_normal", {double(small), 0, 0, 1});
        Call("vertex_colour", {double(small), 0xFFFFFF, 1});
        Call("vertex_texcoord", {double(small), 0, 0});
    }
    Call("vertex_end", {double(small)});
    rec()->calls.clear();
    Call("vertex_submit", {double(small), 4, -1});
    GR_Batch_Flush();
    EXPECT_EQ(Draws(), (std::vector<std::string>{"Draw 3 0"}));
    EXPECT_GE(IndexOf("IASetVertexBuffer"), 0);
    EXPECT_NE(rec()->Find("IASetVertexBuffer")[0].find(" 36 "), std::string::npos);
    Call("vertex_format_delete", {double(format)});
}

TEST_F(VertexBufferTest, SubmitRefusalsAndFrozenBuffers)
{
    const int32_t noColour = Format({"position"});
    const int32_t format = Format({"position", "colour"});
    const int32_t plain = Buffer(), frozen = Buffer();
    Call("vertex_begin", {double(plain), double(noColour)});
    Call("vertex_position", {double(plain), 0, 0});
    Call("vertex_end", {double(plain)});
    Call("vertex_begin", {double(frozen), double(format)});
    for (int i = 0; i < 4; ++i) {
        Call("vertex_position", {double(frozen), double(i), 0});
        Call("vertex_colour", {double(frozen), 0xFF, 1});
    }
    Clear();
    Call("vertex_freeze", {double(frozen)});
    EXPECT_NE(Reported().find("vertex_freeze: must end the vertex builder first"), std::string::npos);
    Call("vertex_end", {double(frozen)});
    Call("vertex_freeze", {double(frozen)});
    ASSERT_TRUE(VertexBuffer_Get(frozen)->frozen);
    EXPECT_NE(VertexBuffer_Get(frozen)->bytes, nullptr) << "a frozen buffer keeps its bytes";

    struct Row {
        double buffer, type;
        const char* text;
    } rows[] = {
        {double(plain), 4, "vertex_submit: vertex format not supported by fixed function emulation"},
        {double(frozen), 6, "vertex_submit: Primitive type error."},
        {double(plain), 0, "vertex_submit: Primitive type error."},
        {-1, 4, "vertex_submit: Illegal vertex buffer specified."},
    };
    for (const Row& r : rows) {
        Clear();
        Call("vertex_submit", {r.buffer, r.type, -1});
        EXPECT_NE(Reported().find(r.text), std::string::npos) << r.text << ": " << Reported();
    }
    rec()->calls.clear();
    Call("vertex_submit", {double(frozen), 5, -1});
    EXPECT_EQ(Draws(), (std::vector<std::string>{"Draw 4 0"}));
    // After a device loss the frozen buffer is made again from its bytes.
    VertexBuffer_FreeAllFrozen();
    rec()->calls.clear();
    Call("vertex_submit", {double(frozen), 4, -1});
    EXPECT_EQ(Draws(), (std::vector<std::string>{"Draw 4 0"}));
    Clear();
    Call("vertex_begin", {double(frozen), double(format)});
    EXPECT_NE(Reported().find("Illegal vertex buffer specified"), std::string::npos);
    EXPECT_EQ(Call("vertex_get_number", {double(frozen)}), 4);
    Call("vertex_format_delete", {double(format)});
    Call("vertex_format_delete", {double(noColour)});
}

TEST_F(VertexBufferTest, BuffersAreMadeFromByteBuffersAndBadSizesOrIdsAreRefused)
{
    const int32_t format = Format({"position", "colour"});  // stride 12
    const int32_t bytes = Buffer_Create(60, 2 /* wrap */, 1);
    IBuffer* b = Buffer_Get(bytes);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 60; ++i) b->m_pData[i] = uint8_t(i);
    const int32_t whole = int32_t(Call("vertex_create_buffer_from_buffer", {double(bytes), double(format)}));
    buffers.push_back(whole);
    ASSERT_NE(VertexBuffer_Get(whole), nullptr);
    EXPECT_EQ(Call("vertex_get_number", {double(whole)}), 5);
    EXPECT_EQ(Call("vertex_get_buffer_size", {double(whole)}), 256);
    const int32_t part = int32_t(Call("vertex_create_buffer_from_buffer_ext", {double(bytes), double(format), 48, 2}));
    buffers.push_back(part);
    ASSERT_NE(VertexBuffer_Get(part), nullptr);
    EXPECT_EQ(VertexBuffer_Get(part)->bytes[11], 59);
    EXPECT_EQ(VertexBuffer_Get(part)->bytes[12], 0) << "a wrapping buffer continues at its start";
    EXPECT_EQ(VertexBuffer_Get(part)->bytes[23], 11);

    struct Row {
        const char* name;
        std::initializer_list<double> args;
        const char* text;
    } rows[] = {
        {"vertex_create_buffer_from_buffer", {9999, double(format)}, "specified buffer doesn't exists"},
        {"vertex_create_buffer_from_buffer", {double(bytes), 12}, "specified vertex format doesn't exist"},
        {"vertex_create_buffer_ext", {-5}, "vertex_create_buffer_ext"},
        {"vertex_delete_buffer", {4444}, "vertex_delete_buffer: Invalid vertex buffer specified"},
        {"vertex_get_buffer_size", {4444}, "Vertex Buffer index is out of range"},
        {"vertex_create_buffer", {1}, "vertex_create_buffer: Illegal argument count"},
    };
    for (const Row& r : rows) {
        Clear();
        const double result = Call(r.name, r.args);
        EXPECT_NE(Reported().find(r.text), std::string::npos) << r.name << ": " << Reported();
        EXPECT_EQ(result, -1) << r.name;
    }
    Buffer_Free(bytes);
    Call("vertex_format_delete", {double(format)});
}
