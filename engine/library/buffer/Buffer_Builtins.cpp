// The buffer built-ins over the buffer table and the asynchronous saves and
// loads.
#include "library/buffer/Buffer_Builtins.h"

#include <algorithm>
#include <cstring>

#include "library/buffer/Buffer_Async.h"
#include "library/buffer/Buffer_Standard.h"
#include "library/buffer/Buffer_Table.h"
#include "runtime/IBuffer.h"
#include "library/file/LoadSave.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"

namespace {

// ================================================================ shared checks

// The buffer named by argument `index`, or null after reporting "Illegal
// Buffer Index %d".
IBuffer* ArgBuffer(const RValue* args, int index)
{
    const int32_t id = Arg_GetInt32(args, index);
    IBuffer* b = Buffer_Get(id);
    if (!b) Script_Error("Illegal Buffer Index %d", id);
    return b;
}

// The index named by a value of the kinds buffer_exists accepts (number,
// string, int32, int64, bool), without any error; false for other kinds.
bool ExistsIndex(const RValue* v, int32_t* index)
{
    switch (v->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64: *index = Arg_GetInt32(v, 0); return true;
    case VALUE_STRING: {
        const char* t = RValue_GetStringText(v);
        if (!t || !Text_IsInteger(t)) {
            *index = -1;
        } else {
            const int64_t n = Value_IntegerPrefix(t, nullptr);
            *index = n < INT32_MIN || n > INT32_MAX ? -1 : (int32_t)n;
        }
        return true;
    }
    default: return false;
    }
}

IBuffer* ExistingBuffer(const RValue* v)
{
    int32_t index;
    return ExistsIndex(v, &index) ? Buffer_Get(index) : nullptr;
}

// Grow when the destination is grow or empty; wrap when it wraps.
bool CopyGrows(const IBuffer* b) { return b->m_Type == eBuffer_Grow || b->m_Size <= 0; }

// What the built-ins reach of the modules above the library: until render
// installs its finders through Buffer_SetVertexFinders no vertex buffer is
// found.
struct BufferHooks {
    BufferVertexFinder vertexFinder = nullptr;
    BufferVertexSizeFinder vertexSizeFinder = nullptr;
    BufferSurfaceHooks surface;
};
BufferHooks s_hooks;

bool SurfaceExists(int32_t id) { return s_hooks.surface.exists && s_hooks.surface.exists(id); }

// ================================================================ basic built-ins

void F_BufferCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "buffer_create"));
    Result_SetReal(result, -1);
    const int32_t size = Arg_GetInt32(args, 0);
    const int32_t kind = Arg_GetInt32(args, 1);
    const int32_t alignment = Arg_GetInt32(args, 2);
    if (size < 0) {
        Script_Error("buffer_create: Illegal size %d", size);
        return;
    }
    if (alignment < 1 || alignment > BUFFER_MAX_ALIGNMENT) {
        Script_Error("buffer_create: Illegal alignment size %d", alignment);
        return;
    }
    Result_SetReal(result, Buffer_Create(size, kind, alignment));
}

void F_BufferDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "buffer_delete"));
    const int32_t id = Arg_GetInt32(args, 0);
    IBuffer* b = Buffer_Get(id);
    if (!b) return;
    if (b->m_UseCount > 0) {
        Script_Error("Cannot delete buffer, it's in use by %d others", b->m_UseCount);
        return;
    }
    Buffer_Free(id);
}

void F_BufferWrite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "buffer_write"));
    Result_SetReal(result, -1);
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const int32_t type = Arg_GetInt32(args, 1);
    Result_SetReal(result, b->Write(type, &args[2]));
}

void F_BufferRead(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "buffer_read"));
    Result_SetReal(result, 0);
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const int32_t type = Arg_GetInt32(args, 1);
    const int32_t rc = b->Read(type, &result);
    if (rc == -1 && result.Kind() == VALUE_REAL && result.val == -3.0) {
        Result_SetReal(result, 0);
        Script_Error("Attempting to read from outside the buffer, returning 0");
    }
}

void F_BufferPoke(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 4, "buffer_poke"));
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const int32_t offset = Arg_GetInt32(args, 1);
    const int32_t type = Arg_GetInt32(args, 2);
    b->Poke(offset, type, &args[3]);
}

void F_BufferPeek(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "buffer_peek"));
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const int32_t offset = Arg_GetInt32(args, 1);
    const int32_t type = Arg_GetInt32(args, 2);
    RValue_Release(&result);
    b->Peek(offset, type, &result);
}

void F_BufferSeek(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "buffer_seek"));
    Result_SetReal(result, -1);
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const int32_t base = Arg_GetInt32(args, 1);
    const int32_t offset = Arg_GetInt32(args, 2);
    Result_SetReal(result, b->Seek(base, offset));
}

// ================================================================ files

void F_BufferSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "buffer_save"));
    Result_SetReal(result, 0);
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    b->SaveToFile(Arg_GetString(args, 1), 0, -1);
}

void F_BufferSaveExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 4, "buffer_save_ext"));
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const char* name = Arg_GetString(args, 1);
    const int32_t offset = Arg_GetInt32(args, 2);
    const int32_t size = Arg_GetInt32(args, 3);
    b->SaveToFile(name, offset, size);
}

void F_BufferLoad(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "buffer_load"));
    Result_SetReal(result, -1);
    const char* name = Arg_GetString(args, 0);
    if (!name) return;
    auto* b = new Buffer_Standard();
    if (!b->LoadFromFile(name, 0, -1, 0)) {
        delete b;
        Script_Error("Cannot load buffer file %s", name);
        return;
    }
    Result_SetReal(result, Buffer_Add(b));
}

void F_BufferLoadExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "buffer_load_ext"));
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const char* name = Arg_GetString(args, 1);
    const int32_t offset = Arg_GetInt32(args, 2);
    b->LoadFromFile(name, 0, -1, offset);
}

void F_BufferLoadPartial(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 5, "buffer_load_partial"));
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const char* name = Arg_GetString(args, 1);
    const int32_t srcOffset = Arg_GetInt32(args, 2);
    const int32_t count = Arg_GetInt32(args, 3);
    const int32_t destOffset = Arg_GetInt32(args, 4);
    b->LoadFromFile(name, srcOffset, count, destOffset);
}

// ================================================================ asynchronous saves and loads

void F_BufferSaveAsync(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 4, "buffer_save_async"));
    Result_SetReal(result, -1);
    if (!BufferAsync_CanQueue(true)) return;
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const char* name = Arg_GetString(args, 1);
    const int32_t offset = Arg_GetInt32(args, 2);
    const int32_t size = Arg_GetInt32(args, 3);
    if (!name) return;
    Result_SetReal(result, BufferAsync_QueueSave(b, name, offset, size));
}

void F_BufferLoadAsync(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 4, "buffer_load_async"));
    Result_SetReal(result, -1);
    if (!BufferAsync_CanQueue(false)) return;
    const int32_t id = Arg_GetInt32(args, 0);
    if (!Buffer_Get(id)) {
        Script_Error("Illegal Buffer Index %d", id);
        return;
    }
    const char* name = Arg_GetString(args, 1);
    const int32_t offset = Arg_GetInt32(args, 2);
    const int32_t size = Arg_GetInt32(args, 3);
    if (!name) return;
    Result_SetReal(result, BufferAsync_QueueLoad(id, name, offset, size));
}

void F_BufferAsyncGroupBegin(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "buffer_async_group_begin"));
    BufferAsync_GroupBegin(Arg_GetString(args, 0));
}

void F_BufferAsyncGroupEnd(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0, "buffer_async_group_end"));
    Result_SetReal(result, -1);
    const int32_t id = BufferAsync_GroupEnd();
    Result_SetReal(result, id);
}

void F_BufferAsyncGroupOption(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "buffer_async_group_option"));
    Result_SetReal(result, 0);
    const char* option = Arg_GetString(args, 0);
    if (!option) return;
    BufferAsyncOptions& o = BufferAsync_Options();
    auto setText = [&](char** slot) {
        BufferAsync_SetOptionText(slot, Arg_GetString(args, 1));
        Result_SetReal(result, 1);
    };
    if (std::strcmp(option, "subtitle") == 0) {
        setText(&o.subtitle);
    } else if (std::strcmp(option, "slottitle") == 0) {
        setText(&o.slotTitle);
    } else if (std::strcmp(option, "showdialog") == 0) {
        o.showDialog = Arg_GetBool(args, 1);
        Result_SetReal(result, 1);
    } else if (std::strcmp(option, "temprloc") == 0) {
        const char* path = Arg_GetString(args, 1);
        if (path && path[0]) Whitelist_Add(&SaveWhitelist, path, true);
    } else if (std::strcmp(option, "savepadindex") == 0) {
        o.savePadIndex = Arg_GetInt32(args, 1);
    } else if (std::strcmp(option, "saveslotsize") == 0) {
        o.saveSlotSize = Arg_GetInt32(args, 1);
    } else if (std::strcmp(option, "vita_outofspace_msg") == 0) {
        o.outOfSpaceMessage = Arg_GetInt32(args, 1);
    } else if (std::strcmp(option, "accountindex") == 0) {
        o.accountIndex = Arg_GetInt32(args, 1);
    } else {
        g_DebugConsole->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
    }
}

// ================================================================ whole-buffer built-ins

void F_BufferCopy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 5, "buffer_copy"));
    Result_SetReal(result, 0);
    const int32_t srcId = Arg_GetInt32(args, 0);
    const int32_t srcOffset = Arg_GetInt32(args, 1);
    const int32_t size = Arg_GetInt32(args, 2);
    const int32_t destId = Arg_GetInt32(args, 3);
    const int32_t destOffset = Arg_GetInt32(args, 4);
    IBuffer* src = Buffer_Get(srcId);
    if (!src) {
        Script_Error("Illegal Source Buffer Index %d", srcId);
        return;
    }
    IBuffer* dest = Buffer_Get(destId);
    if (!dest) {
        Script_Error("Illegal Destination Buffer Index %d", destId);
        return;
    }
    if (src == dest) {
        Script_Error("Source and Destination buffers can't be the same");
        return;
    }
    src->CopyTo(srcOffset, size, dest, destOffset);
}

void F_BufferExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "buffer_exists"));
    RValue_InitBool(&result, ExistingBuffer(&args[0]) != nullptr);
}

void F_BufferGetType(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "buffer_get_type"));
    const IBuffer* b = ExistingBuffer(&args[0]);
    Result_SetReal(result, b ? b->m_Type : -1);
}

void F_BufferGetAlignment(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "buffer_get_alignment"));
    const IBuffer* b = ExistingBuffer(&args[0]);
    Result_SetReal(result, b ? b->m_Alignment : -1);
}

void F_BufferFill(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 5, "buffer_fill"));
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const int32_t offset = Arg_GetInt32(args, 1);
    const int32_t type = Arg_GetInt32(args, 2);
    const int32_t size = Arg_GetInt32(args, 4);
    b->Fill(offset, size, type, &args[3]);
}

void F_BufferGetSize(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "buffer_get_size"));
    Result_SetReal(result, -1);
    if (IBuffer* b = ArgBuffer(args, 0)) Result_SetReal(result, b->m_Size);
}

void F_BufferTell(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "buffer_tell"));
    Result_SetReal(result, -1);
    if (IBuffer* b = ArgBuffer(args, 0)) Result_SetReal(result, b->m_Position);
}

void F_BufferResize(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "buffer_resize"));
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const int32_t size = Arg_GetInt32(args, 1);
    if (size < 0) {
        Script_Error("buffer_resize: Illegal size %d", size);
        return;
    }
    b->Resize(size);
}

void F_BufferMd5(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "buffer_md5"));
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const int32_t offset = Arg_GetInt32(args, 1);
    const int32_t size = Arg_GetInt32(args, 2);
    b->Md5(&result, offset, size);
}

void F_BufferSha1(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "buffer_sha1"));
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const int32_t offset = Arg_GetInt32(args, 1);
    const int32_t size = Arg_GetInt32(args, 2);
    b->Sha1(&result, offset, size);
}

void F_BufferBase64Encode(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "buffer_base64_encode"));
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const int32_t offset = Arg_GetInt32(args, 1);
    const int32_t size = Arg_GetInt32(args, 2);
    b->Base64Encode(&result, offset, size);
}

void F_BufferBase64Decode(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "buffer_base64_decode"));
    Result_SetReal(result, -1);
    const char* text = Arg_GetString(args, 0);
    if (!text) return;
    auto* b = new Buffer_Standard();
    if (!b->Base64Decode(text, 0, -1)) {
        delete b;
        Script_Error("Cannot load buffer file %s", text);
        return;
    }
    Result_SetReal(result, Buffer_Add(b));
}

void F_BufferBase64DecodeExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "buffer_base64_decode_ext"));
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const char* text = Arg_GetString(args, 1);
    const int32_t offset = Arg_GetInt32(args, 2);
    b->Base64Decode(text, offset, -1);
}

void F_BufferSizeof(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "buffer_sizeof"));
    Result_SetReal(result, Buffer_TypeSize(Arg_GetInt32(args, 0)));
}

void F_BufferGetAddress(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "buffer_get_address"));
    if (IBuffer* b = ArgBuffer(args, 0)) RValue_InitPtr(&result, b->m_pData);
}

void F_BufferGetSurface(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 5, "buffer_get_surface"));
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const int32_t surface = Arg_GetInt32(args, 1);
    const int32_t mode = Arg_GetInt32(args, 2);
    const int32_t offset = Arg_GetInt32(args, 3);
    const int32_t rowGap = Arg_GetInt32(args, 4);
    if (!SurfaceExists(surface)) {
        Script_Error("surface does not exist %d", surface);
        return;
    }
    if (s_hooks.surface.read) s_hooks.surface.read(b, surface, mode, offset, rowGap);
}

void F_BufferSetSurface(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 5, "buffer_set_surface"));
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const int32_t surface = Arg_GetInt32(args, 1);
    Arg_GetInt32(args, 2);  // the mode is not used, but must be a number
    const int32_t offset = Arg_GetInt32(args, 3);
    const int32_t rowGap = Arg_GetInt32(args, 4);
    if (!SurfaceExists(surface)) {
        Script_Error("surface does not exist %d", surface);
        return;
    }
    if (s_hooks.surface.write) s_hooks.surface.write(b, surface, offset, rowGap);
}

// ================================================================ vertex transfers

bool FindVertexBuffer(int32_t index, BufferVertexSource* out)
{
    *out = BufferVertexSource{nullptr, 0, false, -1};
    return s_hooks.vertexFinder && s_hooks.vertexFinder(index, out);
}

int32_t VertexSize(int32_t formatId)
{
    if (formatId < 0 || !s_hooks.vertexSizeFinder) return -1;
    const int32_t n = s_hooks.vertexSizeFinder(formatId);
    return n > 0 ? n : -1;
}

void Report(const char* text) { Error_ReportRuntime(text, false); }

// The texts of one of the two create built-ins.
struct CreateTexts {
    const char* missing;
    const char* frozen;
    const char* empty;
    const char* alignment;
    const char* verts;
    const char* start;
    const char* format;
};

// A new buffer of `kind` and `alignment` holding `count` vertices of the
// source from `first`; its index, or -1 after a report.
int32_t CreateFromVertices(const BufferVertexSource& src, int32_t vertexSize, int32_t first, int32_t count,
                           int32_t kind, int32_t alignment)
{
    const int64_t total = (int64_t)count * vertexSize;
    const int64_t from = (int64_t)first * vertexSize;
    const int64_t sourceLength = (int64_t)src.vertexCount * vertexSize;
    int32_t index = -1;
    if (total <= BUFFER_MAX_SIZE && sourceLength <= BUFFER_MAX_SIZE) index = Buffer_Create((int32_t)total, kind, alignment);
    IBuffer* b = Buffer_Get(index);
    if (!b || b->m_Size != total) {
        if (b) Buffer_Free(index);
        Report("buffer_create_from_vertex_buffer: Error occurred created buffer");
        return -1;
    }
    if (total > 0)
        Buffer_CopyMemory(b, src.data, (int32_t)sourceLength, (int32_t)from, (int32_t)total, 0, false, false, false);
    return index;
}

void F_BufferCreateFromVertexBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "buffer_create_from_vertex_buffer"));
    Result_SetReal(result, -1);
    const int32_t vb = Arg_GetInt32(args, 0);
    const int32_t kind = Arg_GetInt32(args, 1);
    const int32_t alignment = Arg_GetInt32(args, 2);
    BufferVertexSource src;
    if (!FindVertexBuffer(vb, &src)) {
        Report("buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist.");
        return;
    }
    if (src.frozen) {
        Report("buffer_create_from_vertex_buffer: Can't create buffer from frozen vertex buffer.");
        return;
    }
    if (src.vertexCount <= 0 || src.formatId < 0 || !src.data) {
        Report("buffer_create_from_vertex_buffer: Can't create buffer from empty vertex buffer.");
        return;
    }
    if (alignment < 1 || alignment > BUFFER_MAX_ALIGNMENT) {
        Report("buffer_create_from_vertex_buffer: Illegal alignment size");
        return;
    }
    // A format that can no longer be found is refused as the extended
    // built-in refuses it.
    const int32_t vertexSize = VertexSize(src.formatId);
    if (vertexSize < 0) {
        Report("buffer_create_from_vertex_buffer: vertex format is invalid.");
        return;
    }
    Result_SetReal(result, CreateFromVertices(src, vertexSize, 0, src.vertexCount, kind, alignment));
}

void F_BufferCreateFromVertexBufferExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 5, "buffer_create_from_vertex_buffer_ext"));
    Result_SetReal(result, -1);
    const int32_t vb = Arg_GetInt32(args, 0);
    const int32_t kind = Arg_GetInt32(args, 1);
    const int32_t alignment = Arg_GetInt32(args, 2);
    const int32_t first = Arg_GetInt32(args, 3);
    int32_t count = Arg_GetInt32(args, 4);
    BufferVertexSource src;
    if (!FindVertexBuffer(vb, &src)) {
        Report("buffer_create_from_vertex_buffer_ext: Specified vertex buffer doesn't exist.");
        return;
    }
    if (src.frozen) {
        Report("buffer_create_from_vertex_buffer_ext: Can't create buffer from frozen vertex buffer.");
        return;
    }
    if (src.vertexCount <= 0 || src.formatId < 0 || !src.data) {
        Report("buffer_create_from_vertex_buffer_ext: Can't create buffer from empty vertex buffer.");
        return;
    }
    if (alignment < 1 || alignment > BUFFER_MAX_ALIGNMENT) {
        Report("buffer_create_from_vertex_buffer_ext: Illegal alignment size");
        return;
    }
    if (count <= 0) {
        Report("buffer_create_from_vertex_buffer_ext: Specified number of verts invalid.");
        return;
    }
    if (first < 0 || first >= src.vertexCount) {
        Report("buffer_create_from_vertex_buffer_ext: Specified start vertex out of range.");
        return;
    }
    count = std::min(count, src.vertexCount - first);
    const int32_t vertexSize = VertexSize(src.formatId);
    if (vertexSize < 0) {
        Report("buffer_create_from_vertex_buffer_ext: vertex format is invalid.");
        return;
    }
    Result_SetReal(result, CreateFromVertices(src, vertexSize, first, count, kind, alignment));
}

void F_BufferCopyFromVertexBuffer(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 5, "buffer_copy_from_vertex_buffer"));
    const int32_t vb = Arg_GetInt32(args, 0);
    const int32_t first = Arg_GetInt32(args, 1);
    int32_t count = Arg_GetInt32(args, 2);
    const int32_t destId = Arg_GetInt32(args, 3);
    const int32_t destOffset = Arg_GetInt32(args, 4);
    BufferVertexSource src;
    if (!FindVertexBuffer(vb, &src)) {
        Report("buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index");
        return;
    }
    if (src.frozen) {
        Report("buffer_copy_from_vertex_buffer: Can't copy from frozen vertex buffer.");
        return;
    }
    if (src.vertexCount <= 0 || !src.data) {
        Report("buffer_copy_from_vertex_buffer: Can't copy from empty vertex buffer.");
        return;
    }
    if (count <= 0) {
        Report("buffer_copy_from_vertex_buffer: Specified number of verts invalid.");
        return;
    }
    if (first < 0 || first >= src.vertexCount) {
        Report("buffer_copy_from_vertex_buffer: Specified start vertex out of range.");
        return;
    }
    count = std::min(count, src.vertexCount - first);
    const int32_t vertexSize = VertexSize(src.formatId);
    const int64_t sourceLength = (int64_t)src.vertexCount * vertexSize;
    if (vertexSize < 0 || sourceLength > BUFFER_MAX_SIZE) {
        Report("buffer_copy_from_vertex_buffer: vertex format is invalid.");
        return;
    }
    IBuffer* dest = Buffer_Get(destId);
    if (!dest) {
        Report("buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index");
        return;
    }
    Buffer_CopyMemory(dest, src.data, (int32_t)sourceLength, first * vertexSize, count * vertexSize, destOffset,
                      CopyGrows(dest), dest->m_Type == eBuffer_Wrap, false);
}

// ================================================================ zlib

void F_BufferCompress(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "buffer_compress"));
    Result_SetReal(result, -1);
    IBuffer* b = Buffer_Get(Arg_GetInt32(args, 0));
    const int32_t offset = Arg_GetInt32(args, 1);
    const int32_t size = Arg_GetInt32(args, 2);
    if (!b) {
        Report("Error in buffer_compress(): Illegal Buffer Index");
        return;
    }
    int32_t length = 0;
    uint8_t* block = b->Compress(offset, size, &length);
    if (block) Result_SetReal(result, Buffer_CreateFromMemory(block, length, true));
}

void F_BufferDecompress(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "buffer_decompress"));
    Result_SetReal(result, -1);
    IBuffer* b = Buffer_Get(Arg_GetInt32(args, 0));
    if (!b) {
        Report("Error in buffer_decompress(): Illegal Buffer Index");
        return;
    }
    int32_t length = 0;
    uint8_t* block = b->Decompress(&length);
    if (block) Result_SetReal(result, Buffer_CreateFromMemory(block, length, true));
}

const BuiltinTableRow kBuiltins[] = {
    {"buffer_create", F_BufferCreate, 3},
    {"buffer_delete", F_BufferDelete, 1},
    {"buffer_write", F_BufferWrite, 3},
    {"buffer_read", F_BufferRead, 2},
    {"buffer_poke", F_BufferPoke, 4},
    {"buffer_peek", F_BufferPeek, 3},
    {"buffer_seek", F_BufferSeek, 3},
    {"buffer_save", F_BufferSave, 2},
    {"buffer_save_ext", F_BufferSaveExt, 4},
    {"buffer_load", F_BufferLoad, 1},
    {"buffer_load_ext", F_BufferLoadExt, 3},
    {"buffer_load_partial", F_BufferLoadPartial, 5},
    {"buffer_save_async", F_BufferSaveAsync, 4},
    {"buffer_load_async", F_BufferLoadAsync, 4},
    {"buffer_async_group_begin", F_BufferAsyncGroupBegin, 1},
    {"buffer_async_group_end", F_BufferAsyncGroupEnd, 0},
    {"buffer_async_group_option", F_BufferAsyncGroupOption, 2},
    {"buffer_copy", F_BufferCopy, 5},
    {"buffer_exists", F_BufferExists, 1},
    {"buffer_get_type", F_BufferGetType, 1},
    {"buffer_get_alignment", F_BufferGetAlignment, 1},
    {"buffer_fill", F_BufferFill, 5},
    {"buffer_get_size", F_BufferGetSize, 1},
    {"buffer_tell", F_BufferTell, 1},
    {"buffer_resize", F_BufferResize, 2},
    {"buffer_md5", F_BufferMd5, 3},
    {"buffer_sha1", F_BufferSha1, 3},
    {"buffer_base64_encode", F_BufferBase64Encode, 3},
    {"buffer_base64_decode", F_BufferBase64Decode, 1},
    {"buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3},
    {"buffer_sizeof", F_BufferSizeof, 1},
    {"buffer_get_address", F_BufferGetAddress, 1},
    {"buffer_get_surface", F_BufferGetSurface, 5},
    {"buffer_set_surface", F_BufferSetSurface, 5},
    {"buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3},
    {"buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5},
    {"buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5},
    {"buffer_compress", F_BufferCompress, 3},
    {"buffer_decompress", F_BufferDecompress, 1},
};

}  // namespace

void Buffer_RegisterBuiltins()
{
    Function_AddTable(kBuiltins, 0);
}

void Buffer_SetVertexFinders(BufferVertexFinder finder, BufferVertexSizeFinder sizeFinder)
{
    s_hooks.vertexFinder = finder;
    s_hooks.vertexSizeFinder = sizeFinder;
}

void Buffer_SetSurfaceHooks(const BufferSurfaceHooks* hooks)
{
    s_hooks.surface = hooks ? *hooks : BufferSurfaceHooks{};
}
const BufferSurfaceHooks& Buffer_SurfaceHooks() { return s_hooks.surface; }
