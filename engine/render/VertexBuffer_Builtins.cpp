#include "render/VertexBuffer_Builtins.h"

#include <cstring>
#include <vector>

#include "render/Draw_State.h"
#include "render/Shader_Asset.h"
#include "render/VertexBuffer.h"
#include "render/VertexBuilderM.h"
#include "render/VertexFormat.h"
#include "runtime/Arg_Quick.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/IBuffer.h"
#include "runtime/Script_Error.h"
#include "library/buffer/Buffer_Table.h"

namespace {
void Fatal(const char* text) { Error_ReportRuntime(text, true); }

// ---------------------------------------------------------------- formats

// One add built-in: the element it adds and its two texts.
struct FormatAdder {
    int32_t kind;
    int32_t usage;
    const char* notStarted;
    const char* tooMany;
};

void AddElement(const FormatAdder& a)
{
    switch (VertexFormat_Add(a.kind, a.usage)) {
    case FormatResult::NotStarted: Error_ReportRuntime(a.notStarted, false); break;
    case FormatResult::TooMany: Error_ReportRuntime(a.tooMany, false); break;
    default: break;
    }
}

template <const FormatAdder& A>
void F_FormatAdd(RValue&, CInstance*, CInstance*, int, RValue*)
{
    AddElement(A);
}

constexpr FormatAdder kAddPosition{VE_Float2, VU_Position, "vertex_format_add_position(): haven't started a new format.",
                                   "vertex_format_add_position(): Too many elements"};
constexpr FormatAdder kAddPosition3d{VE_Float3, VU_Position,
                                     "vertex_format_add_position_3d(): haven't started a new format.",
                                     "vertex_format_add_position_3d(): Too many elements"};
constexpr FormatAdder kAddColour{VE_Colour, VU_Colour, "vertex_format_add_colour(): haven't started a new format.",
                                 "vertex_format_add_colour(): Too many elements"};
constexpr FormatAdder kAddNormal{VE_Float3, VU_Normal, "vertex_format_add_normal(): haven't started a new format.",
                                 "vertex_format_add_normal(): Too many elements"};
constexpr FormatAdder kAddTexcoord{VE_Float2, VU_TexCoord, "vertex_format_add_textcoord(): haven't started a new format.",
                                   "vertex_format_add_textcoord(): Too many elements"};

// The custom form checks what the other adders check: a format must be under
// construction and hold fewer than 32 elements.
void F_FormatAddCustom(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2));
    const int32_t kind = Arg_GetInt32(args, 0), usage = Arg_GetInt32(args, 1);
    if (kind < 1 || kind > 6) {
        Error_ReportRuntime("vertex_format_add_custom(): illegal types", false);
        return;
    }
    if (usage < 1 || usage > 14) {
        Error_ReportRuntime("vertex_format_add_custom(): illegal usage", false);
        return;
    }
    AddElement({kind, usage == 5 || usage == 6 ? int32_t(VU_TexCoord) : usage,
                "vertex_format_add_custom(): haven't started a new format.",
                "vertex_format_add_custom(): Too many elements"});
}

void F_FormatBegin(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    Result_SetReal(result, -1);
    if (argc != 0) {
        Error_ReportRuntime("vertex_format_begin(): Illegal argument count", false);
        return;
    }
    if (VertexFormat_Begin() == FormatResult::AlreadyStarted)
        Error_ReportRuntime("vertex_format_begin(): Can't start a new format, still creating another one.", false);
}

void F_FormatEnd(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const int32_t id = VertexFormat_End();
    if (id < 0) {
        Error_ReportRuntime("vertex_format_end(): Can't end format, you haven't started one yet.", false);
        return;
    }
    Result_SetReal(result, id);
}

void F_FormatDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    VertexFormat_Delete(Arg_GetInt32(args, 0));
}

// ---------------------------------------------------------------- buffers

void F_CreateBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    Result_SetReal(result, -1);
    if (argc != 0) {
        Fatal("vertex_create_buffer: Illegal argument count");
        return;
    }
    Result_SetReal(result, VertexBuffer_Create(kVertexBufferDefaultBytes));
}

// Negative sizes are refused: a buffer is never made from one.
void F_CreateBufferExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const int32_t size = Arg_GetInt32(args, 0);
    if (size < 0) {
        Fatal("vertex_create_buffer_ext: Illegal buffer size");
        return;
    }
    Result_SetReal(result, VertexBuffer_Create(uint32_t(size) < kVertexBufferMinimumBytes ? kVertexBufferMinimumBytes
                                                                                         : uint32_t(size)));
}

void F_DeleteBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (argc != 1) {
        Fatal("vertex_delete_buffer: Illegal argument count");
        return;
    }
    if (!VertexBuffer_Destroy(Arg_GetInt32(args, 0))) Fatal("vertex_delete_buffer: Invalid vertex buffer specified");
}

// A buffer that can be written: it exists and is not frozen.
VertexBuffer* Writable(RValue* args)
{
    VertexBuffer* vb = VertexBuffer_Get(Arg_GetInt32(args, 0));
    return vb && !vb->frozen ? vb : nullptr;
}

void F_Begin(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2));
    VertexBuffer* vb = Writable(args);
    if (!vb) {
        Script_Error("Illegal vertex buffer specified");
        return;
    }
    VertexFormat* format = VertexFormat_Get(Arg_GetInt32(args, 1));
    if (!format) {
        Script_Error("Illegal vertex format specified");
        return;
    }
    VertexBuffer_Begin(vb, format);
}

void F_End(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    VertexBuffer* vb = Writable(args);
    if (!vb) {
        Script_Error("Illegal vertex buffer specified.");
        return;
    }
    if (vb->mask != 0) {
        Script_Error("Must finish writing vertex before end.");
        return;
    }
    vb->contentFormat = vb->writingFormat;
    vb->writingFormat = -1;
    vb->format = nullptr;
    // The unchecked writers' last buffer is always one being written.
    VertexBuffer_ForgetLast(vb);
}

// ---------------------------------------------------------------- checked writers

// One writer: its argument count, the element kind it writes, and the usage
// it looks for (0: any usage).
struct Writer {
    int argc;
    int32_t kind;
    int32_t usage;
};

// The buffer and element a checked write goes to, after every check (each
// refusal is a fatal report); null when refused.
VertexBuffer* BeginWrite(const Writer& w, int argc, RValue* args, const VertexElement** element)
{
    if (argc != w.argc) {
        Fatal("VERTEX BUILDER: Illegal argument count");
        return nullptr;
    }
    VertexBuffer* vb = Writable(args);
    if (!vb) {
        Fatal("VERTEX BUILDER: Illegal vertex buffer specified.");
        return nullptr;
    }
    if (vb->writingFormat == -1) {
        Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
        return nullptr;
    }
    const VertexFormat* f = vb->format;
    if (!f) {
        Fatal("VERTEX BUILDER: vertex format invalid\n\n");
        return nullptr;
    }
    if (vb->mask == 0 && !VertexBuffer_Reserve(vb, f->stride)) return nullptr;
    bool matched = false;
    for (int i = 0; i < f->elementCount; ++i) {
        const VertexElement& e = f->elements[i];
        if (e.kind != w.kind || (w.usage != 0 && e.usage != w.usage)) continue;
        matched = true;
        if (vb->mask & e.bit) continue;
        *element = &e;
        return vb;
    }
    Fatal(matched ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                  : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    return nullptr;
}

void FinishWrite(VertexBuffer* vb, const VertexElement& e, const void* bytes, uint32_t size)
{
    std::memcpy(vb->bytes + vb->written + e.offset, bytes, size);
    vb->mask |= e.bit;
    if (vb->mask == vb->format->elementMask) {
        vb->mask = 0;
        ++vb->vertexCount;
        vb->written += vb->format->stride;
    }
}

// The bytes of a writer's element from its arguments (after the buffer id).
uint32_t ElementBytes(const Writer& w, RValue* args, uint8_t out[16])
{
    if (w.kind == VE_Colour) {
        const uint32_t word = w.argc == 3 ? Colour_WithAlpha(Arg_GetInt32(args, 1), Arg_GetFloat(args, 2))
                                          : Arg_GetUInt32(args, 1);
        std::memcpy(out, &word, 4);
        return 4;
    }
    if (w.kind == VE_UByte4) {
        for (int i = 0; i < 4; ++i) out[i] = uint8_t(Arg_GetInt32(args, 1 + i));
        return 4;
    }
    const int n = w.kind;  // float1..float4
    for (int i = 0; i < n; ++i) {
        const float f = Arg_GetFloat(args, 1 + i);
        std::memcpy(out + 4 * i, &f, 4);
    }
    return uint32_t(4 * n);
}

template <const Writer& W>
void F_WriteChecked(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    const VertexElement* e = nullptr;
    VertexBuffer* vb = BeginWrite(W, argc, args, &e);
    if (!vb) return;
    uint8_t bytes[16];
    const uint32_t size = ElementBytes(W, args, bytes);
    FinishWrite(vb, *e, bytes, size);
}

// The unchecked forms pay no format search: the bytes go after what was
// written, in call order. Reals (what compiled code passes) are read in
// place; other kinds go through the argument getters.
inline double FastReal(const RValue* args, int i)
{
    return args[i].Kind() == VALUE_REAL ? args[i].val : Arg_GetReal(args, i);
}
inline bool InInt32(double v) { return v >= -2147483648.0 && v < 2147483648.0; }
inline int32_t FastInt(const RValue* args, int i)
{
    if (args[i].Kind() == VALUE_REAL && InInt32(args[i].val)) return int32_t(args[i].val);
    return Arg_GetInt32(args, i);
}

// One more element written: the vertex is complete after its format's count.
inline void Advance(VertexBuffer* vb, uint32_t size)
{
    vb->written += size;
    if (--vb->elementsLeft == 0) [[unlikely]] {
        vb->elementsLeft = vb->elementCount;
        ++vb->vertexCount;
    }
}

// Writes one element of the writer's kind from its arguments 1 onwards, read
// as integers and reals by the two readers; answers its size in bytes.
template <const Writer& W, typename ReadInt, typename ReadReal>
inline uint32_t Encode(uint8_t* out, ReadInt readInt, ReadReal readReal)
{
    if (W.kind == VE_Colour) {
        const uint32_t word = W.argc == 3 ? Colour_WithAlphaInline(readInt(1), float(readReal(2)))
                                          : uint32_t(int64_t(readReal(1)));
        std::memcpy(out, &word, 4);
        return 4;
    }
    if (W.kind == VE_UByte4) {
        for (int i = 0; i < 4; ++i) out[i] = uint8_t(readInt(1 + i));
        return 4;
    }
    for (int i = 0; i < W.kind; ++i) {
        const float f = float(readReal(1 + i));
        std::memcpy(out + 4 * i, &f, 4);
    }
    return uint32_t(4 * W.kind);
}

// Any argument kinds, and room made when the buffer is short of it. Kept
// whole (no clone with fewer parameters), so the quick path reaches it by a
// jump with its arguments where they came.
template <const Writer& W>
[[gnu::noipa]] void WriteUncheckedAny(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < W.argc) return;
    VertexBuffer* vb = VertexBuffer_Get(FastInt(args, 0));
    if (!vb || !vb->format) return;
    // The next write by the same real id finds the buffer without the table.
    if (args[0].Kind() == VALUE_REAL) {
        std::memcpy(&g_VertexBufferLast.idBits, &args[0].val, sizeof g_VertexBufferLast.idBits);
        g_VertexBufferLast.vb = vb;
    }
    if (vb->capacity - vb->written < 16 && !VertexBuffer_Reserve(vb, vb->format->stride < 16 ? 16 : vb->format->stride))
        return;
    const uint32_t size = Encode<W>(
        vb->bytes + vb->written, [args](int i) { return FastInt(args, i); },
        [args](int i) { return FastReal(args, i); });
    Advance(vb, size);
}

// Whether every argument is a real: then the writer reads them in place and
// WriteUncheckedAny would give the same bytes (a real read as an integer is
// the low 32 bits of its 64-bit truncation, as the getter reads it, for any
// real).
template <const Writer& W>
inline bool PlainReals(const RValue* args)
{
    uint32_t kinds = 0;
    for (int i = 0; i < W.argc; ++i) kinds |= args[i].Kind();
    return kinds == VALUE_REAL;
}

// A real read as an integer past the buffer id, as Arg_GetInt32 reads it.
inline int32_t RealAsInt32(double v) { return int32_t(uint32_t(Arg_Trunc64OrMin(v))); }

// The reals of arguments i and i + 1 as two floats, converted together (the
// same rounding as one at a time).
inline void PutFloatPair(uint8_t* out, const RValue* args, int i)
{
#if defined(__SSE2__)
    const __m128d d = _mm_loadh_pd(_mm_load_sd(&args[i].val), &args[i + 1].val);
    _mm_storel_pi(reinterpret_cast<__m64*>(out), _mm_cvtpd_ps(d));
#else
    const float f[2] = {float(args[i].val), float(args[i + 1].val)};
    std::memcpy(out, f, sizeof f);
#endif
}

// The alpha of the colour writer's quick path last converted, by the bits of
// its real, and its byte in place: a run of vertices mostly shares one alpha.
struct AlphaSeen {
    uint64_t bits;
    uint32_t byte;  // shifted into the alpha's place
};
AlphaSeen s_alphaSeen{0x3FF0000000000000u, 0xFF000000u};  // 1.0

inline uint32_t AlphaByte(double alpha)
{
    uint64_t bits;
    std::memcpy(&bits, &alpha, sizeof bits);
    if (bits != s_alphaSeen.bits) [[unlikely]]
        s_alphaSeen = {bits, Colour_WithAlphaInline(0, float(alpha))};
    return s_alphaSeen.byte;
}

// Encode of plain reals read in place: the float kinds two at a time, the
// colour with its alpha's byte remembered.
template <const Writer& W>
inline uint32_t EncodeReals(uint8_t* out, const RValue* args)
{
    if constexpr (W.kind == VE_Colour && W.argc == 3) {
        const uint32_t word = (uint32_t(RealAsInt32(args[1].val)) & 0xFFFFFFu) | AlphaByte(args[2].val);
        std::memcpy(out, &word, 4);
        return 4;
    } else if constexpr (W.kind >= VE_Float2 && W.kind <= VE_Float4) {
        PutFloatPair(out, args, 1);
        if constexpr (W.kind == VE_Float3) {
            const float f = float(args[3].val);
            std::memcpy(out + 8, &f, 4);
        }
        if constexpr (W.kind == VE_Float4) PutFloatPair(out + 8, args, 3);
        return uint32_t(4 * W.kind);
    } else {
        return Encode<W>(
            out, [args](int i) { return RealAsInt32(args[i].val); }, [args](int i) { return args[i].val; });
    }
}

// Whether a real id is the one the last buffer was found by.
inline bool IsLastBuffer(const RValue& id)
{
    uint64_t bits;
    std::memcpy(&bits, &id.val, sizeof bits);
    return bits == g_VertexBufferLast.idBits;
}

// Compiled code writes reals into the buffer it wrote last, with room; that
// path reads the arguments in place and calls nothing, so it saves and
// restores no registers. The last buffer is always one being written (or the
// record that has no room), so room is its only test. Everything else goes
// to WriteUncheckedAny.
template <const Writer& W>
void F_WriteUnchecked(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    // Laid out so that the quick path runs straight through: besides the
    // call and the return it takes a branch only at the end of a vertex.
    if (argc < W.argc || !PlainReals<W>(args) || !IsLastBuffer(args[0])) [[unlikely]]
        return WriteUncheckedAny<W>(result, self, other, argc, args);
    VertexBuffer* vb = g_VertexBufferLast.vb;
    if (vb->written >= vb->quickEnd) [[unlikely]]
        return WriteUncheckedAny<W>(result, self, other, argc, args);
    Advance(vb, EncodeReals<W>(vb->bytes + vb->written, args));
}

constexpr Writer kPosition{3, VE_Float2, VU_Position};
constexpr Writer kPosition3d{4, VE_Float3, VU_Position};
constexpr Writer kColour{3, VE_Colour, VU_Colour};
constexpr Writer kArgb{2, VE_Colour, VU_Colour};
constexpr Writer kTexcoord{3, VE_Float2, VU_TexCoord};
constexpr Writer kNormal{4, VE_Float3, VU_Normal};
constexpr Writer kFloat1{2, VE_Float1, 0};
constexpr Writer kFloat2{3, VE_Float2, 0};
constexpr Writer kFloat3{4, VE_Float3, 0};
constexpr Writer kFloat4{5, VE_Float4, 0};
constexpr Writer kUByte4{5, VE_UByte4, 0};

// ---------------------------------------------------------------- submit and freeze

void F_SubmitChecked(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 3) {
        Fatal("vertex_submit: Illegal argument count");
        return;
    }
    VertexBuffer* vb = VertexBuffer_Get(Arg_GetInt32(args, 0));
    if (!vb) {
        Fatal("vertex_submit: Illegal vertex buffer specified.");
        return;
    }
    if (vb->contentFormat == -1) {
        Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
        return;
    }
    const int32_t type = Arg_GetInt32(args, 1);
    if (type < 1 || type > (vb->frozen ? 5 : 6)) {
        Fatal("vertex_submit: Primitive type error.");
        return;
    }
    const VertexFormat* format = VertexFormat_Get(vb->contentFormat);
    if (!vb->frozen && !format) {
        Fatal("vertex_submit: vertex format invalid");
        return;
    }
    if (!vb->frozen && !Shader_Active() && !GR_Batch_FormatHasColour(format->usageMask)) {
        Fatal("vertex_submit: vertex format not supported by fixed function emulation (at a minimum you need position "
              "and colour)");
        return;
    }
    VertexBuffer_Submit(vb, type, VertexBuffer_Texture(Arg_GetPtr(args, 2)));
}

void F_SubmitUnchecked(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 3) return;
    VertexBuffer* vb = VertexBuffer_Get(Arg_GetInt32(args, 0));
    const int32_t type = Arg_GetInt32(args, 1);
    if (!vb || type < 1 || type > 6) return;
    VertexBuffer_Submit(vb, type, VertexBuffer_Texture(Arg_GetPtr(args, 2)));
}

void F_FreezeChecked(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (argc != 1) {
        Fatal("vertex_freeze: Illegal argument count");
        return;
    }
    VertexBuffer* vb = Writable(args);
    if (!vb) {
        Fatal("vertex_freeze: Illegal vertex buffer specified.");
        return;
    }
    if (vb->writingFormat != -1) {
        Fatal("vertex_freeze: must end the vertex builder first");
        return;
    }
    VertexBuffer_Freeze(vb);
}

void F_FreezeUnchecked(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (argc < 1) return;
    VertexBuffer* vb = Writable(args);
    if (vb && vb->writingFormat == -1) VertexBuffer_Freeze(vb);
}

// ---------------------------------------------------------------- counters

void F_GetNumber(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (argc != 1) {
        Fatal("vertex_get_number: Illegal argument count");
        return;
    }
    const VertexBuffer* vb = VertexBuffer_Get(Arg_GetInt32(args, 0));
    if (!vb) {
        Fatal("vertex_get_number: specified vertex buffer doesn't exists");
        return;
    }
    Result_SetReal(result, vb->vertexCount);
}

void F_GetBufferSize(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const VertexBuffer* vb = VertexBuffer_Get(Arg_GetInt32(args, 0));
    if (!vb) {
        Script_Error("Vertex Buffer index is out of range");
        return;
    }
    Result_SetReal(result, vb->capacity);
}

// ---------------------------------------------------------------- from byte buffers

// The texts of one from-buffer built-in.
struct FromBufferTexts {
    const char* count;
    const char* noBuffer;
    const char* noFormat;
    const char* failed;
};
constexpr FromBufferTexts kFromBuffer{"vertex_create_buffer_from_buffer: Illegal argument count",
                                      "vertex_create_buffer_from_buffer: specified buffer doesn't exists",
                                      "vertex_create_buffer_from_buffer: specified vertex format doesn't exist",
                                      "vertex_create_buffer_from_buffer: could not create vertex buffer"};
constexpr FromBufferTexts kFromBufferExt{"vertex_create_buffer_from_buffer_ext: Illegal argument count",
                                         "vertex_create_buffer_from_buffer_ext: specified buffer doesn't exists",
                                         "vertex_create_buffer_from_buffer_ext: specified vertex format doesn't exist",
                                         "vertex_create_buffer_from_buffer_ext: could not create vertex buffer"};

bool FromBufferArgs(const FromBufferTexts& t, int argc, int want, RValue* args, IBuffer** buffer,
                    const VertexFormat** format)
{
    if (argc != want) {
        Fatal(t.count);
        return false;
    }
    *buffer = Buffer_Get(Arg_GetInt32(args, 0));
    if (!*buffer) {
        Fatal(t.noBuffer);
        return false;
    }
    *format = VertexFormat_Get(Arg_GetInt32(args, 1));
    if (!*format || (*format)->stride == 0) {
        Fatal(t.noFormat);
        return false;
    }
    return true;
}

void F_CreateFromBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    IBuffer* buffer;
    const VertexFormat* format;
    if (!FromBufferArgs(kFromBuffer, argc, 2, args, &buffer, &format)) return;
    const uint32_t size = uint32_t(buffer->m_Size > 0 ? buffer->m_Size : 0);
    const int32_t id = VertexBuffer_CreateFromBytes(buffer->m_pData, size, format->id, size, int32_t(size / format->stride));
    if (id < 0) Fatal(kFromBuffer.failed);
    else Result_SetReal(result, id);
}

// count vertices from the offset; a wrapping byte buffer continues at its
// start, any other gives what it holds (the rest stays zero).
void F_CreateFromBufferExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    IBuffer* buffer;
    const VertexFormat* format;
    if (!FromBufferArgs(kFromBufferExt, argc, 4, args, &buffer, &format)) return;
    const int32_t offset = Arg_GetInt32(args, 2), count = Arg_GetInt32(args, 3);
    const uint64_t bytes = uint64_t(count > 0 ? count : 0) * format->stride;
    const int32_t size = buffer->m_Size;
    if (bytes > 0x7FFFFFFFu || offset < 0 || size <= 0) {
        Fatal(kFromBufferExt.failed);
        return;
    }
    std::vector<uint8_t> copy(size_t(bytes), 0);
    const bool wrap = buffer->m_Type == eBuffer_Wrap;
    for (uint64_t i = 0; i < bytes; ++i) {
        uint64_t at = uint64_t(offset) + i;
        if (wrap) at %= uint64_t(size);
        else if (at >= uint64_t(size)) break;
        copy[size_t(i)] = buffer->m_pData[at];
    }
    const int32_t id = VertexBuffer_CreateFromBytes(copy.data(), uint32_t(bytes), format->id, uint32_t(bytes),
                                                    count > 0 ? count : 0);
    if (id < 0) Fatal(kFromBufferExt.failed);
    else Result_SetReal(result, id);
}

// ---------------------------------------------------------------- tables

struct WriterRow {
    const char* name;
    PFUNC_BUILTIN checked;
    PFUNC_BUILTIN unchecked;
    int argc;
};
const WriterRow kWriterRows[] = {
    {"vertex_position", F_WriteChecked<kPosition>, F_WriteUnchecked<kPosition>, 3},
    {"vertex_position_3d", F_WriteChecked<kPosition3d>, F_WriteUnchecked<kPosition3d>, 4},
    {"vertex_colour", F_WriteChecked<kColour>, F_WriteUnchecked<kColour>, 3},
    {"vertex_color", F_WriteChecked<kColour>, F_WriteUnchecked<kColour>, 3},
    {"vertex_argb", F_WriteChecked<kArgb>, F_WriteUnchecked<kArgb>, 2},
    {"vertex_texcoord", F_WriteChecked<kTexcoord>, F_WriteUnchecked<kTexcoord>, 3},
    {"vertex_normal", F_WriteChecked<kNormal>, F_WriteUnchecked<kNormal>, 4},
    {"vertex_float1", F_WriteChecked<kFloat1>, F_WriteUnchecked<kFloat1>, 2},
    {"vertex_float2", F_WriteChecked<kFloat2>, F_WriteUnchecked<kFloat2>, 3},
    {"vertex_float3", F_WriteChecked<kFloat3>, F_WriteUnchecked<kFloat3>, 4},
    {"vertex_float4", F_WriteChecked<kFloat4>, F_WriteUnchecked<kFloat4>, 5},
    {"vertex_ubyte4", F_WriteChecked<kUByte4>, F_WriteUnchecked<kUByte4>, 5},
    {"vertex_submit", F_SubmitChecked, F_SubmitUnchecked, 3},
    {"vertex_freeze", F_FreezeChecked, F_FreezeUnchecked, 1},
};

const BuiltinTableRow kBufferRows[] = {
    {"vertex_create_buffer", F_CreateBuffer, 0},
    {"vertex_create_buffer_ext", F_CreateBufferExt, 1},
    {"vertex_delete_buffer", F_DeleteBuffer, 1},
    {"vertex_begin", F_Begin, 2},
    {"vertex_end", F_End, 1},
};
const BuiltinTableRow kBufferRowsAfterWriters[] = {
    {"vertex_get_number", F_GetNumber, 1},
    {"vertex_get_buffer_size", F_GetBufferSize, 1},
    {"vertex_create_buffer_from_buffer", F_CreateFromBuffer, 2},
    {"vertex_create_buffer_from_buffer_ext", F_CreateFromBufferExt, 4},
};

const BuiltinTableRow kFormatRows[] = {
    {"vertex_format_begin", F_FormatBegin, 0},
    {"vertex_format_end", F_FormatEnd, 0},
    {"vertex_format_delete", F_FormatDelete, 1},
    {"vertex_format_add_position", F_FormatAdd<kAddPosition>, 0},
    {"vertex_format_add_position_3d", F_FormatAdd<kAddPosition3d>, 0},
    {"vertex_format_add_colour", F_FormatAdd<kAddColour>, 0},
    {"vertex_format_add_color", F_FormatAdd<kAddColour>, 0},
    {"vertex_format_add_normal", F_FormatAdd<kAddNormal>, 0},
    {"vertex_format_add_textcoord", F_FormatAdd<kAddTexcoord>, 0},
    {"vertex_format_add_texcoord", F_FormatAdd<kAddTexcoord>, 0},
    {"vertex_format_add_custom", F_FormatAddCustom, 2},
};
}  // namespace

void VertexBuffer_RegisterBuiltins()
{
    Function_AddTable(kBufferRows, 1);
    for (const WriterRow& w : kWriterRows) Function_Add(w.name, w.checked, w.argc, 1);
    Function_AddTable(kBufferRowsAfterWriters, 1);
}

void VertexFormat_RegisterBuiltins() { Function_AddTable(kFormatRows, 1); }

void VertexBuffer_SetWriters(bool checked)
{
    for (const WriterRow& w : kWriterRows) Function_Replace(w.name, checked ? w.checked : w.unchecked);
}
