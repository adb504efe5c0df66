// The buffer table and the buffer built-ins called through the built-in table:
// registration, argument counts, bad indices and arguments, and what each
// built-in does.
#include <cstring>
#include <functional>

#include "BufTable_Support.h"
#include "library/buffer/Buffer_Fast.h"
#include "library/buffer/Buffer_Standard.h"
#include "runtime/Array_Ref.h"

using namespace buftable_test;

namespace {

struct Registered {
    const char* name;
    int count;
};
const Registered kRegistered[] = {
    {"buffer_create", 3},
    {"buffer_delete", 1},
    {"buffer_write", 3},
    {"buffer_read", 2},
    {"buffer_poke", 4},
    {"buffer_peek", 3},
    {"buffer_seek", 3},
    {"buffer_save", 2},
    {"buffer_save_ext", 4},
    {"buffer_load", 1},
    {"buffer_load_ext", 3},
    {"buffer_load_partial", 5},
    {"buffer_save_async", 4},
    {"buffer_load_async", 4},
    {"buffer_async_group_begin", 1},
    {"buffer_async_group_end", 0},
    {"buffer_async_group_option", 2},
    {"buffer_copy", 5},
    {"buffer_exists", 1},
    {"buffer_get_type", 1},
    {"buffer_get_alignment", 1},
    {"buffer_fill", 5},
    {"buffer_get_size", 1},
    {"buffer_tell", 1},
    {"buffer_resize", 2},
    {"buffer_md5", 3},
    {"buffer_sha1", 3},
    {"buffer_base64_encode", 3},
    {"buffer_base64_decode", 1},
    {"buffer_base64_decode_ext", 3},
    {"buffer_sizeof", 1},
    {"buffer_get_address", 1},
    {"buffer_get_surface", 5},
    {"buffer_set_surface", 5},
    {"buffer_create_from_vertex_buffer", 3},
    {"buffer_create_from_vertex_buffer_ext", 5},
    {"buffer_copy_from_vertex_buffer", 5},
    {"buffer_compress", 3},
    {"buffer_decompress", 1},
};

RValue ArrayValue()
{
    RValue a = U();
    RValue* slot = RValue_ArraySlotForWrite(&a, 0);
    RValue_InitReal(slot, 2);
    return a;
}

RValue Int32(int32_t i)
{
    RValue r;
    RValue_InitInt32(&r, i);
    return r;
}
RValue Int64(int64_t i)
{
    RValue r;
    RValue_InitInt64(&r, i);
    return r;
}
RValue Bool(bool b)
{
    RValue r;
    RValue_InitBool(&r, b);
    return r;
}

}  // namespace

// ================================================================ registration

TEST_F(BufTableTest, EveryBuiltinIsRegisteredInOrderWithItsCount)
{
    // The family takes consecutive ids from wherever the registry stood when
    // it was registered: other families of the same test program may come first.
    int32_t previous = -1;
    ASSERT_TRUE(Function_Find(kRegistered[0].name, &previous));
    --previous;
    for (const Registered& r : kRegistered) {
        int32_t id = -1;
        ASSERT_TRUE(Function_Find(r.name, &id)) << r.name;
        EXPECT_EQ(previous + 1, id) << r.name << " registered out of order";
        previous = id;
        const BuiltinFunctionEntry* entry = nullptr;
        PFUNC_BUILTIN routine = nullptr;
        int32_t count = -7;
        uint8_t flag = 9;
        Function_GetInfo(id, &entry, &routine, &count, &flag);
        EXPECT_STREQ(r.name, entry->name);
        EXPECT_NE(nullptr, routine) << r.name;
        EXPECT_EQ(r.count, count) << r.name;
        EXPECT_EQ(0, flag) << r.name;
    }
}

TEST_F(BufTableTest, ArgumentCountIsCheckedBeforeAnyArgumentIsRead)
{
    const int32_t b = Create(8, eBuffer_Grow);
    for (const Registered& r : kRegistered) {
        for (int argc : {r.count + 1, r.count - 1}) {
            if (argc < 0) continue;
            // Arrays convert to nothing: any argument read would add an error.
            std::vector<RValue> args;
            for (int i = 0; i < argc; ++i) args.push_back(ArrayValue());
            Out out = Call(r.name, std::move(args));
            EXPECT_EQ(std::string(r.name) + "() - wrong number of arguments", TakeError()) << argc;
            EXPECT_EQ(VALUE_UNDEFINED, out.Kind()) << r.name;
        }
    }
    EXPECT_EQ(1, Buffer_Count());
    EXPECT_EQ(8, Buffer_Get(b)->m_Size);
}

// ================================================================ the table

TEST_F(BufTableTest, FreedSlotsAreReusedLowestFirst)
{
    const int32_t a = Create(4, eBuffer_Fixed);
    const int32_t b = Create(4, eBuffer_Fixed);
    const int32_t c = Create(4, eBuffer_Fixed);
    EXPECT_EQ(0, a);
    EXPECT_EQ(1, b);
    EXPECT_EQ(2, c);
    Call("buffer_delete", {N(b)});
    EXPECT_EQ(nullptr, Buffer_Get(b));
    EXPECT_EQ(2, Buffer_Count());
    EXPECT_EQ(1, Create(16, eBuffer_Grow));
    EXPECT_EQ(16, Buffer_Get(1)->m_Size);
    EXPECT_EQ(3, Create(4, eBuffer_Fixed));
    EXPECT_TRUE(errors().empty());
}

TEST_F(BufTableTest, TableStartsAt32SlotsAndDoubles)
{
    // The table keeps its capacity across Buffer_FreeAll; it is 0 before the
    // first buffer of the program and 32 after it.
    const int32_t before = Buffer_Capacity();
    ASSERT_TRUE(before == 0 || before == BUFFER_TABLE_FIRST_CAPACITY);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(i, Create(1, eBuffer_Fixed));
    EXPECT_EQ(32, Buffer_Capacity());
    EXPECT_EQ(32, Create(1, eBuffer_Fixed));
    EXPECT_EQ(64, Buffer_Capacity());
    EXPECT_EQ(33, Buffer_Count());
    for (int i = 0; i < 33; ++i) EXPECT_NE(nullptr, Buffer_Get(i)) << i;
    EXPECT_EQ(nullptr, Buffer_Get(33));
    EXPECT_EQ(nullptr, Buffer_Get(64));
    EXPECT_EQ(nullptr, Buffer_Get(-1));
    Buffer_FreeAll();
    EXPECT_EQ(0, Buffer_Count());
    EXPECT_EQ(0, Create(1, eBuffer_Fixed));
}

TEST_F(BufTableTest, CreateMakesEachKind)
{
    struct Case {
        int32_t kind, alignment, wantAlignment;
    } cases[] = {{eBuffer_Fixed, 1, 1}, {eBuffer_Grow, 3, 4}, {eBuffer_Wrap, 100, 128},
                 {eBuffer_Fast, 2, 2},  {eBuffer_VBuffer, 1024, 1024}};
    for (const Case& c : cases) {
        const int32_t id = Create(10, c.kind, c.alignment);
        IBuffer* b = Buffer_Get(id);
        ASSERT_NE(nullptr, b) << c.kind;
        EXPECT_EQ(c.kind, b->m_Type);
        EXPECT_EQ(10, b->m_Size);
        EXPECT_EQ(c.wantAlignment, b->m_Alignment);
        EXPECT_EQ(c.kind == eBuffer_Fast, dynamic_cast<Buffer_Fast*>(b) != nullptr);
        EXPECT_EQ(c.kind, Call("buffer_get_type", {N(id)}).Num());
        EXPECT_EQ(c.wantAlignment, Call("buffer_get_alignment", {N(id)}).Num());
    }
    // A size of 0 is allowed.
    const int32_t empty = Create(0, eBuffer_Grow);
    EXPECT_EQ(0, Call("buffer_get_size", {N(empty)}).Num());
    EXPECT_TRUE(errors().empty());
}

TEST_F(BufTableTest, EngineSideEntryPoints)
{
    const int32_t id = Create(2, eBuffer_Grow);
    RValue v = N(0x41);
    EXPECT_EQ(0, Buffer_WriteValue(id, eBuffer_U8, &v));
    EXPECT_EQ(0, Buffer_WriteRawByIndex(id, "BCD", 3));
    EXPECT_EQ("ABCD", Bytes(Buffer_Get(id), 4));
    EXPECT_TRUE(errors().empty());

    EXPECT_EQ(-1, Buffer_WriteValue(9, eBuffer_U8, &v));
    EXPECT_EQ("Illegal Buffer Index 9", TakeError());
    EXPECT_EQ(-1, Buffer_WriteRawByIndex(-3, "x", 1));
    EXPECT_EQ("Illegal Buffer Index -3", TakeError());

    auto* memory = static_cast<uint8_t*>(LX_ALLOC(5));
    std::memcpy(memory, "hello", 5);
    const int32_t wrapped = Buffer_CreateFromMemory(memory, 5, true);
    IBuffer* b = Buffer_Get(wrapped);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(eBuffer_Fixed, b->m_Type);
    EXPECT_EQ(1, b->m_Alignment);
    EXPECT_EQ(memory, b->m_pData);
    Buffer_Free(wrapped);  // frees the memory it owns
    EXPECT_EQ(nullptr, Buffer_Get(wrapped));
}

// ================================================================ bad indices

namespace {
struct BadIndexCase {
    const char* name;
    std::function<std::vector<RValue>(int32_t bad, int32_t good)> args;
    const char* error;  // "%d" for the index; "" none; "!" a non-fatal report
    const char* report;
    uint32_t resultKind;
    double result;
};
}  // namespace

TEST_F(BufTableTest, EveryBuiltinRefusesABadBuffer)
{
    const BadIndexCase cases[] = {
        {"buffer_delete", [](int32_t x, int32_t) { return std::vector<RValue>{N(x)}; }, "", "", VALUE_UNDEFINED, 0},
        {"buffer_write", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), N(1), N(5)}; },
         "Illegal Buffer Index %d", "", VALUE_REAL, -1},
        {"buffer_read", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), N(1)}; }, "Illegal Buffer Index %d",
         "", VALUE_REAL, 0},
        {"buffer_poke", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), N(0), N(1), N(5)}; },
         "Illegal Buffer Index %d", "", VALUE_UNDEFINED, 0},
        {"buffer_peek", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), N(0), N(1)}; },
         "Illegal Buffer Index %d", "", VALUE_UNDEFINED, 0},
        {"buffer_seek", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), N(0), N(0)}; },
         "Illegal Buffer Index %d", "", VALUE_REAL, -1},
        {"buffer_save", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), S("f.bin")}; },
         "Illegal Buffer Index %d", "", VALUE_REAL, 0},
        {"buffer_save_ext", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), S("f.bin"), N(0), N(-1)}; },
         "Illegal Buffer Index %d", "", VALUE_UNDEFINED, 0},
        {"buffer_load_ext", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), S("f.bin"), N(0)}; },
         "Illegal Buffer Index %d", "", VALUE_UNDEFINED, 0},
        {"buffer_load_partial",
         [](int32_t x, int32_t) { return std::vector<RValue>{N(x), S("f.bin"), N(0), N(-1), N(0)}; },
         "Illegal Buffer Index %d", "", VALUE_UNDEFINED, 0},
        {"buffer_save_async", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), S("f.bin"), N(0), N(-1)}; },
         "Illegal Buffer Index %d", "", VALUE_REAL, -1},
        {"buffer_load_async", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), S("f.bin"), N(0), N(-1)}; },
         "Illegal Buffer Index %d", "", VALUE_REAL, -1},
        {"buffer_copy", [](int32_t x, int32_t g) { return std::vector<RValue>{N(x), N(0), N(-1), N(g), N(0)}; },
         "Illegal Source Buffer Index %d", "", VALUE_REAL, 0},
        {"buffer_copy", [](int32_t x, int32_t g) { return std::vector<RValue>{N(g), N(0), N(-1), N(x), N(0)}; },
         "Illegal Destination Buffer Index %d", "", VALUE_REAL, 0},
        {"buffer_exists", [](int32_t x, int32_t) { return std::vector<RValue>{N(x)}; }, "", "", VALUE_BOOL, 0},
        {"buffer_get_type", [](int32_t x, int32_t) { return std::vector<RValue>{N(x)}; }, "", "", VALUE_REAL, -1},
        {"buffer_get_alignment", [](int32_t x, int32_t) { return std::vector<RValue>{N(x)}; }, "", "", VALUE_REAL,
         -1},
        {"buffer_fill", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), N(0), N(1), N(7), N(-1)}; },
         "Illegal Buffer Index %d", "", VALUE_UNDEFINED, 0},
        {"buffer_get_size", [](int32_t x, int32_t) { return std::vector<RValue>{N(x)}; }, "Illegal Buffer Index %d",
         "", VALUE_REAL, -1},
        {"buffer_tell", [](int32_t x, int32_t) { return std::vector<RValue>{N(x)}; }, "Illegal Buffer Index %d", "",
         VALUE_REAL, -1},
        {"buffer_resize", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), N(10)}; },
         "Illegal Buffer Index %d", "", VALUE_UNDEFINED, 0},
        {"buffer_md5", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), N(0), N(-1)}; },
         "Illegal Buffer Index %d", "", VALUE_UNDEFINED, 0},
        {"buffer_sha1", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), N(0), N(-1)}; },
         "Illegal Buffer Index %d", "", VALUE_UNDEFINED, 0},
        {"buffer_base64_encode", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), N(0), N(-1)}; },
         "Illegal Buffer Index %d", "", VALUE_UNDEFINED, 0},
        {"buffer_base64_decode_ext", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), S("QUJD"), N(0)}; },
         "Illegal Buffer Index %d", "", VALUE_UNDEFINED, 0},
        {"buffer_get_address", [](int32_t x, int32_t) { return std::vector<RValue>{N(x)}; },
         "Illegal Buffer Index %d", "", VALUE_UNDEFINED, 0},
        {"buffer_get_surface", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), N(0), N(0), N(0), N(0)}; },
         "Illegal Buffer Index %d", "", VALUE_UNDEFINED, 0},
        {"buffer_set_surface", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), N(0), N(0), N(0), N(0)}; },
         "Illegal Buffer Index %d", "", VALUE_UNDEFINED, 0},
        {"buffer_compress", [](int32_t x, int32_t) { return std::vector<RValue>{N(x), N(0), N(-1)}; }, "!",
         "Error in buffer_compress(): Illegal Buffer Index", VALUE_REAL, -1},
        {"buffer_decompress", [](int32_t x, int32_t) { return std::vector<RValue>{N(x)}; }, "!",
         "Error in buffer_decompress(): Illegal Buffer Index", VALUE_REAL, -1},
    };
    const int32_t good = Create(8, eBuffer_Grow);
    const int32_t deleted = Create(8, eBuffer_Grow);
    Call("buffer_delete", {N(deleted)});
    for (const BadIndexCase& c : cases) {
        for (int32_t bad : {-1, deleted, 5, 1 << 20}) {
            SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(bad));
            Error_SetOccurred(false);
            Out out = Call(c.name, c.args(bad, good));
            if (std::strcmp(c.error, "!") == 0) {
                EXPECT_TRUE(errors().empty());
                EXPECT_TRUE(Error_Occurred());
                EXPECT_NE(std::string::npos, std::string(Error_GetLast()).find(c.report)) << Error_GetLast();
            } else if (c.error[0]) {
                char want[128];
                snprintf(want, sizeof want, c.error, bad);
                EXPECT_EQ(want, TakeError());
            } else {
                EXPECT_TRUE(errors().empty());
            }
            errors().clear();
            EXPECT_EQ(c.resultKind, out.Kind());
            if (c.resultKind != VALUE_UNDEFINED) {
                EXPECT_EQ(c.result, out.Num());
            }
        }
    }
    // Nothing was made or changed on the way.
    EXPECT_EQ(1, Buffer_Count());
    EXPECT_EQ(8, Buffer_Get(good)->m_Size);
    EXPECT_EQ(0, Buffer_Get(good)->m_Position);
}

// ================================================================ bad arguments

TEST_F(BufTableTest, BuiltinSpecificArgumentChecks)
{
    const int32_t b = Create(1, eBuffer_Fixed);
    struct Case {
        const char* name;
        std::vector<RValue> (*args)(int32_t b);
        const char* error;
        uint32_t resultKind;
        double result;
    } cases[] = {
        {"buffer_create", [](int32_t) { return std::vector<RValue>{N(-1), N(0), N(1)}; },
         "buffer_create: Illegal size -1", VALUE_REAL, -1},
        {"buffer_create", [](int32_t) { return std::vector<RValue>{N(8), N(0), N(0)}; },
         "buffer_create: Illegal alignment size 0", VALUE_REAL, -1},
        {"buffer_create", [](int32_t) { return std::vector<RValue>{N(8), N(0), N(1025)}; },
         "buffer_create: Illegal alignment size 1025", VALUE_REAL, -1},
        {"buffer_resize", [](int32_t x) { return std::vector<RValue>{N(x), N(-5)}; }, "buffer_resize: Illegal size -5",
         VALUE_UNDEFINED, 0},
        {"buffer_copy", [](int32_t x) { return std::vector<RValue>{N(x), N(0), N(-1), N(x), N(0)}; },
         "Source and Destination buffers can't be the same", VALUE_REAL, 0},
        {"buffer_get_surface", [](int32_t x) { return std::vector<RValue>{N(x), N(3), N(0), N(0), N(0)}; },
         "surface does not exist 3", VALUE_UNDEFINED, 0},
        {"buffer_set_surface", [](int32_t x) { return std::vector<RValue>{N(x), N(4), N(0), N(0), N(0)}; },
         "surface does not exist 4", VALUE_UNDEFINED, 0},
        {"buffer_write", [](int32_t x) { return std::vector<RValue>{N(x), U(), N(1)}; },
         "buffer_write argument 2 incorrect type (undefined) expecting a Number (TRGI32)", VALUE_REAL, -1},
        {"buffer_seek", [](int32_t x) { return std::vector<RValue>{N(x), N(0), ArrayValue()}; },
         "buffer_seek argument 3 incorrect type (array) expecting a Number (TRGI32)", VALUE_REAL, 0},
        {"buffer_save", [](int32_t x) { return std::vector<RValue>{N(x), U()}; },
         "buffer_save argument 2 incorrect type (undefined) expecting a String (TRGS)", VALUE_REAL, 0},
        {"buffer_base64_decode", [](int32_t) { return std::vector<RValue>{U()}; },
         "buffer_base64_decode argument 1 incorrect type (undefined) expecting a String (TRGS)", VALUE_REAL, -1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Out out = Call(c.name, c.args(b));
        EXPECT_EQ(c.error, TakeError());
        EXPECT_EQ(c.resultKind, out.Kind());
        if (c.resultKind != VALUE_UNDEFINED && std::strcmp(c.name, "buffer_seek") != 0) {
            EXPECT_EQ(c.result, out.Num());
        }
    }
    EXPECT_EQ(1, Buffer_Count());
    EXPECT_EQ(1, Buffer_Get(b)->m_Size);

    // An unknown kind is refused; its slot stays empty but its index is answered.
    Out unknown = Call("buffer_create", {N(8), N(9), N(1)});
    EXPECT_EQ("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
              "buffer_vbuffer",
              TakeError());
    EXPECT_EQ(1, unknown.Num());
    EXPECT_EQ(nullptr, Buffer_Get(1));
    EXPECT_EQ(1, Create(1, eBuffer_Fixed));
}

TEST_F(BufTableTest, DeleteRefusesABufferInUse)
{
    const int32_t id = Create(4, eBuffer_Fixed);
    Buffer_Get(id)->m_UseCount = 2;
    Call("buffer_delete", {N(id)});
    EXPECT_EQ("Cannot delete buffer, it's in use by 2 others", TakeError());
    ASSERT_NE(nullptr, Buffer_Get(id));
    Buffer_Get(id)->m_UseCount = 0;
    Call("buffer_delete", {N(id)});
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(nullptr, Buffer_Get(id));
}

// ================================================================ reading and writing

TEST_F(BufTableTest, WriteReadSeekPeekPoke)
{
    const int32_t id = Create(8, eBuffer_Fixed, 4);
    EXPECT_EQ(-1, Call("buffer_write", {N(id), N(eBuffer_F16), N(1)}).Num());
    EXPECT_EQ(0, Call("buffer_write", {N(id), N(eBuffer_U8), N(7)}).Num());
    EXPECT_EQ(0, Call("buffer_write", {N(id), N(eBuffer_U32), N(4000000000.0)}).Num());
    EXPECT_EQ(8, Call("buffer_tell", {N(id)}).Num());
    EXPECT_EQ(-2, Call("buffer_write", {N(id), N(eBuffer_U8), N(1)}).Num());

    EXPECT_EQ(0, Call("buffer_seek", {N(id), N(eBuffer_SeekStart), N(0)}).Num());
    Out u8 = Call("buffer_read", {N(id), N(eBuffer_U8)});
    EXPECT_EQ(VALUE_INT32, u8.Kind());
    EXPECT_EQ(7, u8.Num());
    Out u32 = Call("buffer_read", {N(id), N(eBuffer_U32)});
    EXPECT_EQ(VALUE_INT64, u32.Kind());
    EXPECT_EQ(4000000000.0, u32.Num());
    EXPECT_TRUE(errors().empty());

    // Past the end of a fixed buffer: a script error and 0.
    Out past = Call("buffer_read", {N(id), N(eBuffer_U8)});
    EXPECT_EQ("Attempting to read from outside the buffer, returning 0", TakeError());
    EXPECT_EQ(VALUE_REAL, past.Kind());
    EXPECT_EQ(0, past.Num());
    // buffer_f16 reads 0 with no error.
    Call("buffer_seek", {N(id), N(eBuffer_SeekStart), N(0)});
    Out f16 = Call("buffer_read", {N(id), N(eBuffer_F16)});
    EXPECT_EQ(0, f16.Num());
    EXPECT_TRUE(errors().empty());

    // Positional access does not move the position.
    Call("buffer_poke", {N(id), N(1), N(eBuffer_S16), N(-2)});
    EXPECT_EQ(-2, Call("buffer_peek", {N(id), N(1), N(eBuffer_S16)}).Num());
    EXPECT_EQ(VALUE_UNDEFINED, Call("buffer_peek", {N(id), N(7), N(eBuffer_U16)}).Kind());
    EXPECT_EQ(VALUE_UNDEFINED, Call("buffer_peek", {N(id), N(-1), N(eBuffer_U8)}).Kind());
    EXPECT_EQ(2, Call("buffer_tell", {N(id)}).Num());
    EXPECT_EQ(5, Call("buffer_seek", {N(id), N(eBuffer_SeekEnd), N(3)}).Num());

    // Strings travel with their terminator.
    const int32_t text = Create(1, eBuffer_Grow);
    Call("buffer_write", {N(text), N(eBuffer_String), S("abc")});
    EXPECT_EQ(4, Call("buffer_tell", {N(text)}).Num());
    Call("buffer_seek", {N(text), N(eBuffer_SeekStart), N(0)});
    EXPECT_EQ("abc", Call("buffer_read", {N(text), N(eBuffer_String)}).Text());
    EXPECT_TRUE(errors().empty());
}

TEST_F(BufTableTest, FastBufferAnswers)
{
    const int32_t id = Create(2, eBuffer_Fast);
    EXPECT_EQ(-4, Call("buffer_write", {N(id), N(eBuffer_U16), N(1)}).Num());
    EXPECT_EQ(0, Call("buffer_write", {N(id), N(eBuffer_U8), N(300)}).Num());
    Call("buffer_seek", {N(id), N(eBuffer_SeekStart), N(0)});
    Out byte = Call("buffer_read", {N(id), N(eBuffer_U8)});
    EXPECT_EQ(VALUE_REAL, byte.Kind());
    EXPECT_EQ(44, byte.Num());
    EXPECT_TRUE(errors().empty());
}

TEST_F(BufTableTest, ExistsAndTheIndexQueriesAcceptNumberLikeKindsWithoutError)
{
    for (int i = 0; i < 3; ++i) Create(4, i == 2 ? eBuffer_Wrap : eBuffer_Fixed, 8);
    struct Case {
        RValue (*arg)();
        bool exists;
    } cases[] = {
        {[] { return N(2.7); }, true},          {[] { return S("2"); }, true},
        {[] { return Int32(2); }, true},         {[] { return Int64(2); }, true},
        {[] { return Bool(true); }, true},       {[] { return S("abc"); }, false},
        {[] { return S("7"); }, false},          {[] { return N(-1); }, false},
        {[] { return ArrayValue(); }, false},    {[] { return U(); }, false},
        {[] { return S("99999999999"); }, false},
    };
    for (const Case& c : cases) {
        Out e = Call("buffer_exists", {c.arg()});
        EXPECT_EQ(VALUE_BOOL, e.Kind());
        Out t = Call("buffer_get_type", {c.arg()});
        Out a = Call("buffer_get_alignment", {c.arg()});
        // bool true names buffer 1, a fixed one.
        if (c.exists) {
            EXPECT_EQ(1, e.Num());
            EXPECT_TRUE(t.Num() == (double)eBuffer_Wrap || t.Num() == (double)eBuffer_Fixed);
            EXPECT_EQ(8, a.Num());
        } else {
            EXPECT_EQ(0, e.Num());
            EXPECT_EQ(-1, t.Num());
            EXPECT_EQ(-1, a.Num());
        }
    }
    EXPECT_EQ(eBuffer_Wrap, Call("buffer_get_type", {S("2")}).Num());
    EXPECT_TRUE(errors().empty());
}

TEST_F(BufTableTest, SizeResizeFillAndCopy)
{
    const int32_t src = Create(6, eBuffer_Fixed);
    Call("buffer_fill", {N(src), N(0), N(eBuffer_U16), N(0x4241), N(-1)});
    EXPECT_EQ("ABABAB", Bytes(Buffer_Get(src)));

    const int32_t dest = Create(0, eBuffer_Grow);
    Call("buffer_copy", {N(src), N(2), N(3), N(dest), N(1)});
    EXPECT_EQ(4, Call("buffer_get_size", {N(dest)}).Num());
    EXPECT_EQ(std::string("\0ABA", 4), Bytes(Buffer_Get(dest)));

    Call("buffer_resize", {N(src), N(3)});
    EXPECT_EQ(3, Call("buffer_get_size", {N(src)}).Num());
    EXPECT_EQ("ABA", Bytes(Buffer_Get(src)));
    Call("buffer_resize", {N(src), N(0)});
    EXPECT_EQ(0, Call("buffer_get_size", {N(src)}).Num());

    EXPECT_EQ(0, Call("buffer_sizeof", {N(eBuffer_String)}).Num());
    EXPECT_EQ(8, Call("buffer_sizeof", {N(eBuffer_U64)}).Num());
    EXPECT_EQ(2, Call("buffer_sizeof", {N(eBuffer_F16)}).Num());
    EXPECT_EQ(0, Call("buffer_sizeof", {N(99)}).Num());

    Out address = Call("buffer_get_address", {N(dest)});
    EXPECT_EQ(VALUE_PTR, address.Kind());
    EXPECT_EQ(Buffer_Get(dest)->m_pData, address.v.ptr);
    EXPECT_TRUE(errors().empty());
}

TEST_F(BufTableTest, DigestsAndBase64)
{
    const int32_t id = Create(3, eBuffer_Fixed);
    Call("buffer_write", {N(id), N(eBuffer_Text), S("abc")});
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", Call("buffer_md5", {N(id), N(0), N(-1)}).Text());
    EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", Call("buffer_sha1", {N(id), N(0), N(-1)}).Text());
    EXPECT_EQ("YWJj", Call("buffer_base64_encode", {N(id), N(0), N(-1)}).Text());
    EXPECT_EQ("YmM=", Call("buffer_base64_encode", {N(id), N(1), N(5)}).Text());
    // A buffer of size 0 has no digest.
    const int32_t empty = Create(0, eBuffer_Grow);
    EXPECT_EQ(VALUE_UNDEFINED, Call("buffer_md5", {N(empty), N(0), N(-1)}).Kind());

    const int32_t decoded = (int32_t)Call("buffer_base64_decode", {S("aGVsbG8gd29ybGQ=")}).Num();
    IBuffer* b = Buffer_Get(decoded);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ("hello world", Bytes(b));
    EXPECT_EQ(eBuffer_Grow, b->m_Type);
    EXPECT_EQ(0, b->m_Position);

    Call("buffer_base64_decode_ext", {N(id), S("WFk="), N(1)});
    EXPECT_EQ("aXY", Bytes(Buffer_Get(id)));
    EXPECT_TRUE(errors().empty());
}

TEST_F(BufTableTest, CompressThenDecompressGivesTheRegion)
{
    const int32_t id = Create(1, eBuffer_Grow);
    std::string text;
    for (int i = 0; i < 500; ++i) text += "level " + std::to_string(i % 7) + ";";
    Call("buffer_write", {N(id), N(eBuffer_Text), S(text.c_str())});
    const int32_t packed = (int32_t)Call("buffer_compress", {N(id), N(6), N(1000)}).Num();
    ASSERT_GE(packed, 0);
    EXPECT_LT(Buffer_Get(packed)->m_Size, 1000);
    const int32_t unpacked = (int32_t)Call("buffer_decompress", {N(packed)}).Num();
    IBuffer* b = Buffer_Get(unpacked);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(eBuffer_Fixed, b->m_Type);
    EXPECT_EQ(1, b->m_Alignment);
    EXPECT_EQ(0, b->m_Position);
    EXPECT_EQ(text.substr(6, 1000), Bytes(b));

    // Nothing to compress, and bytes that are no zlib stream.
    const int32_t empty = Create(0, eBuffer_Grow);
    EXPECT_EQ(-1, Call("buffer_compress", {N(empty), N(0), N(-1)}).Num());
    EXPECT_EQ(-1, Call("buffer_decompress", {N(id)}).Num());
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(4, Buffer_Count());
}

// ================================================================ vertex transfers

namespace {
struct FakeVertexBuffer {
    std::vector<uint8_t> data;
    int32_t vertexCount;
    bool frozen;
    int32_t formatId;
};
std::vector<FakeVertexBuffer> g_vertexBuffers;

bool FindFake(int32_t index, BufferVertexSource* out)
{
    if (index < 0 || index >= (int32_t)g_vertexBuffers.size()) return false;
    const FakeVertexBuffer& v = g_vertexBuffers[index];
    *out = BufferVertexSource{v.data.empty() ? nullptr : v.data.data(), v.vertexCount, v.frozen, v.formatId};
    return true;
}
int32_t FakeFormatSize(int32_t formatId) { return formatId == 0 ? 4 : -1; }
}  // namespace

TEST_F(BufTableTest, VertexTransfers)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 12; ++i) bytes.push_back((uint8_t)('a' + i));
    g_vertexBuffers = {
        {bytes, 3, false, 0},   // 0: three vertices of 4 bytes
        {bytes, 3, true, 0},    // 1: frozen
        {{}, 0, false, 0},      // 2: empty
        {bytes, 3, false, 5},   // 3: format gone
        {bytes, 3, false, -1},  // 4: no format
    };
    // No finder installed: no vertex buffer exists.
    Out none = Call("buffer_create_from_vertex_buffer", {N(0), N(eBuffer_Fixed), N(1)});
    EXPECT_EQ(-1, none.Num());
    EXPECT_NE(std::string::npos,
              std::string(Error_GetLast()).find("buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist."));
    Buffer_SetVertexFinders(FindFake, FakeFormatSize);

    const int32_t whole = (int32_t)Call("buffer_create_from_vertex_buffer", {N(0), N(eBuffer_Grow), N(4)}).Num();
    ASSERT_GE(whole, 0);
    EXPECT_EQ("abcdefghijkl", Bytes(Buffer_Get(whole)));
    EXPECT_EQ(4, Buffer_Get(whole)->m_Alignment);
    EXPECT_EQ(eBuffer_Grow, Buffer_Get(whole)->m_Type);

    const int32_t part =
        (int32_t)Call("buffer_create_from_vertex_buffer_ext", {N(0), N(eBuffer_Fixed), N(1), N(1), N(10)}).Num();
    ASSERT_GE(part, 0);
    EXPECT_EQ("efghijkl", Bytes(Buffer_Get(part)));  // the count is cut to the vertices left

    const int32_t dest = Create(6, eBuffer_Wrap);
    Call("buffer_copy_from_vertex_buffer", {N(0), N(2), N(1), N(dest), N(4)});
    EXPECT_EQ(std::string("kl\0\0ij", 6), Bytes(Buffer_Get(dest)));
    EXPECT_TRUE(errors().empty());

    struct Case {
        const char* name;
        std::vector<double> args;  // -100 stands for the destination buffer
        const char* report;
    } cases[] = {
        {"buffer_create_from_vertex_buffer", {9, 0, 1}, "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist."},
        {"buffer_create_from_vertex_buffer", {1, 0, 1}, "buffer_create_from_vertex_buffer: Can't create buffer from frozen vertex buffer."},
        {"buffer_create_from_vertex_buffer", {2, 0, 1}, "buffer_create_from_vertex_buffer: Can't create buffer from empty vertex buffer."},
        {"buffer_create_from_vertex_buffer", {4, 0, 1}, "buffer_create_from_vertex_buffer: Can't create buffer from empty vertex buffer."},
        {"buffer_create_from_vertex_buffer", {0, 0, 0}, "buffer_create_from_vertex_buffer: Illegal alignment size"},
        {"buffer_create_from_vertex_buffer", {3, 0, 1}, "buffer_create_from_vertex_buffer: vertex format is invalid."},
        {"buffer_create_from_vertex_buffer_ext", {9, 0, 1, 0, 1}, "buffer_create_from_vertex_buffer_ext: Specified vertex buffer doesn't exist."},
        {"buffer_create_from_vertex_buffer_ext", {1, 0, 1, 0, 1}, "buffer_create_from_vertex_buffer_ext: Can't create buffer from frozen vertex buffer."},
        {"buffer_create_from_vertex_buffer_ext", {2, 0, 1, 0, 1}, "buffer_create_from_vertex_buffer_ext: Can't create buffer from empty vertex buffer."},
        {"buffer_create_from_vertex_buffer_ext", {0, 0, 2000, 0, 1}, "buffer_create_from_vertex_buffer_ext: Illegal alignment size"},
        {"buffer_create_from_vertex_buffer_ext", {0, 0, 1, 0, 0}, "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid."},
        {"buffer_create_from_vertex_buffer_ext", {0, 0, 1, 3, 1}, "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range."},
        {"buffer_create_from_vertex_buffer_ext", {0, 0, 1, -1, 1}, "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range."},
        {"buffer_create_from_vertex_buffer_ext", {3, 0, 1, 0, 1}, "buffer_create_from_vertex_buffer_ext: vertex format is invalid."},
        {"buffer_copy_from_vertex_buffer", {9, 0, 1, -100, 0}, "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index"},
        {"buffer_copy_from_vertex_buffer", {1, 0, 1, -100, 0}, "buffer_copy_from_vertex_buffer: Can't copy from frozen vertex buffer."},
        {"buffer_copy_from_vertex_buffer", {2, 0, 1, -100, 0}, "buffer_copy_from_vertex_buffer: Can't copy from empty vertex buffer."},
        {"buffer_copy_from_vertex_buffer", {0, 0, -1, -100, 0}, "buffer_copy_from_vertex_buffer: Specified number of verts invalid."},
        {"buffer_copy_from_vertex_buffer", {0, 5, 1, -100, 0}, "buffer_copy_from_vertex_buffer: Specified start vertex out of range."},
        {"buffer_copy_from_vertex_buffer", {3, 0, 1, -100, 0}, "buffer_copy_from_vertex_buffer: vertex format is invalid."},
        {"buffer_copy_from_vertex_buffer", {0, 0, 1, 40, 0}, "buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index"},
    };
    const std::string before = Bytes(Buffer_Get(dest));
    const int32_t count = Buffer_Count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        std::vector<RValue> args;
        for (double a : c.args) args.push_back(N(a == -100 ? dest : a));
        Error_SetOccurred(false);
        Out out = Call(c.name, std::move(args));
        EXPECT_TRUE(errors().empty());
        EXPECT_TRUE(Error_Occurred());
        EXPECT_NE(std::string::npos, std::string(Error_GetLast()).find(c.report)) << Error_GetLast();
        if (std::strcmp(c.name, "buffer_copy_from_vertex_buffer") == 0)
            EXPECT_EQ(VALUE_UNDEFINED, out.Kind());
        else
            EXPECT_EQ(-1, out.Num());
    }
    EXPECT_EQ(before, Bytes(Buffer_Get(dest)));
    EXPECT_EQ(count, Buffer_Count());
    g_vertexBuffers.clear();
}
