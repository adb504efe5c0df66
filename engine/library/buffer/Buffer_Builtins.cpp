// The buffer built-ins over the buffer table, and the asynchronous buffer
// saves and loads in groups.
#include "library/buffer/Buffer_Builtins.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "library/buffer/Buffer_Standard.h"
#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "runtime/IBuffer.h"
#include "library/file/LoadSave.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"

namespace {

// ================================================================ shared checks

char* CopyText(const char* text)
{
    if (!text) text = "";
    const size_t n = std::strlen(text);
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    std::memcpy(copy, text, n + 1);
    return copy;
}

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

// What the built-ins reach of the modules above the library.
// LX_PENDING: vertex buffers are not built; until their module installs its
// finders through Buffer_SetVertexFinders no vertex buffer is found.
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

struct AsyncState {
    char* group = nullptr;  // the open group, or null
    BufferAsyncEntry* saves = nullptr;
    BufferAsyncEntry* loads = nullptr;
    // group options
    char* subtitle = nullptr;
    char* slotTitle = nullptr;
    bool showDialog = false;
    int32_t savePadIndex = 0;
    int32_t saveSlotSize = 0;
    int32_t outOfSpaceMessage = 0;
    int32_t accountIndex = -1;
};
AsyncState s_async;

void FreeEntries(BufferAsyncEntry* e)
{
    while (e) {
        BufferAsyncEntry* next = e->next;
        LX_FREE(e->fileName);
        if (e->bytes) LX_FREE(e->bytes);
        LX_FREE(e);
        e = next;
    }
}

BufferAsyncEntry* NewEntry(const char* fileName)
{
    auto* e = static_cast<BufferAsyncEntry*>(LX_ALLOC(sizeof(BufferAsyncEntry)));
    e->fileName = CopyText(fileName);
    return e;
}

bool GroupNameAllowed(const char* name)
{
    return std::strpbrk(name, " \t\r\n\\/") == nullptr;
}

// The whole file from the save area when it is there, else from the game
// folder; null when neither has it.
uint8_t* ReadSaveOrBundle(const char* name, size_t* length)
{
    if (LoadSave_SaveFileExists(name)) return LoadSave_ReadSaveFile(name, length);
    if (LoadSave_BundleFileExists(name)) return LoadSave_ReadBundleFile(name, length);
    return nullptr;
}

void F_BufferSaveAsync(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 4, "buffer_save_async"));
    Result_SetReal(result, -1);
    if (s_async.loads) {
        Script_Error("mixing async save and loads in the same group");
        return;
    }
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const char* name = Arg_GetString(args, 1);
    const int32_t offset = Arg_GetInt32(args, 2);
    const int32_t size = Arg_GetInt32(args, 3);
    if (!name) return;
    // The region is kept inside the buffer: the offset clamped to it, a
    // negative size meaning the rest, a size cut at the end.
    const int32_t at = std::clamp(offset, 0, b->m_Size);
    const int32_t n = size < 0 ? b->m_Size - at : std::min(size, b->m_Size - at);
    BufferAsyncEntry* e = NewEntry(name);
    if (n > 0 && b->m_pData) {
        e->bytes = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR((size_t)n));
        std::memcpy(e->bytes, b->m_pData + at, (size_t)n);
        e->size = n;
    }
    e->offset = at;
    e->bufferIndex = -1;
    e->next = s_async.saves;
    s_async.saves = e;
    if (!s_async.group) Result_SetReal(result, BufferAsync_Start(true, "default", false));
}

void F_BufferLoadAsync(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 4, "buffer_load_async"));
    Result_SetReal(result, -1);
    if (s_async.saves) {
        Script_Error("mixing async save and loads in the same group");
        return;
    }
    const int32_t id = Arg_GetInt32(args, 0);
    IBuffer* b = Buffer_Get(id);
    if (!b) {
        Script_Error("Illegal Buffer Index %d", id);
        return;
    }
    const char* name = Arg_GetString(args, 1);
    const int32_t offset = Arg_GetInt32(args, 2);
    const int32_t size = Arg_GetInt32(args, 3);
    if (!name) return;
    BufferAsyncEntry* e = NewEntry(name);
    e->size = size < 0 ? -1 : size;
    e->offset = std::max(0, offset);
    e->bufferIndex = id;
    e->stamp = Buffer_Stamp(id);
    e->next = s_async.loads;
    s_async.loads = e;
    if (!s_async.group) Result_SetReal(result, BufferAsync_Start(false, "default", false));
}

void F_BufferAsyncGroupBegin(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "buffer_async_group_begin"));
    const char* name = Arg_GetString(args, 0);
    if (s_async.group) {
        Script_Error("only one buffer group at a time");
        return;
    }
    if (!name) return;
    if (!GroupNameAllowed(name)) {
        Script_Error("Group name should not contain whitespace or slash characters.");
        return;
    }
    s_async.group = CopyText(name);
}

void F_BufferAsyncGroupEnd(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0, "buffer_async_group_end"));
    Result_SetReal(result, -1);
    if (!s_async.group) {
        Script_Error("no matching buffer_group_begin");
        return;
    }
    if (s_async.loads)
        Result_SetReal(result, BufferAsync_Start(false, s_async.group, true));
    else if (s_async.saves)
        Result_SetReal(result, BufferAsync_Start(true, s_async.group, true));
    else
        Script_Error("no content in group to save");
    s_async.accountIndex = -1;
    LX_FREE(s_async.group);
    s_async.group = nullptr;
}

void F_BufferAsyncGroupOption(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "buffer_async_group_option"));
    Result_SetReal(result, 0);
    const char* option = Arg_GetString(args, 0);
    if (!option) return;
    auto setText = [&](char** slot) {
        const char* text = Arg_GetString(args, 1);
        if (*slot) LX_FREE(*slot);
        *slot = CopyText(text);
        Result_SetReal(result, 1);
    };
    if (std::strcmp(option, "subtitle") == 0) {
        setText(&s_async.subtitle);
    } else if (std::strcmp(option, "slottitle") == 0) {
        setText(&s_async.slotTitle);
    } else if (std::strcmp(option, "showdialog") == 0) {
        s_async.showDialog = Arg_GetBool(args, 1);
        Result_SetReal(result, 1);
    } else if (std::strcmp(option, "temprloc") == 0) {
        const char* path = Arg_GetString(args, 1);
        if (path && path[0]) Whitelist_Add(&SaveWhitelist, path, true);
    } else if (std::strcmp(option, "savepadindex") == 0) {
        s_async.savePadIndex = Arg_GetInt32(args, 1);
    } else if (std::strcmp(option, "saveslotsize") == 0) {
        s_async.saveSlotSize = Arg_GetInt32(args, 1);
    } else if (std::strcmp(option, "vita_outofspace_msg") == 0) {
        s_async.outOfSpaceMessage = Arg_GetInt32(args, 1);
    } else if (std::strcmp(option, "accountindex") == 0) {
        s_async.accountIndex = Arg_GetInt32(args, 1);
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

// ================================================================ asynchronous requests

int32_t BufferAsync_Start(bool isSave, const char* groupName, bool byGroup)
{
    // The request takes the entries; both pending lists are emptied.
    BufferAsyncEntry* entries = isSave ? s_async.saves : s_async.loads;
    FreeEntries(isSave ? s_async.loads : s_async.saves);
    s_async.saves = s_async.loads = nullptr;

    if (!isSave && entries && entries->next) {
        // One group reads either the game's own files or the player's saved
        // ones, never both.
        int files = 0, bundleFiles = 0;
        for (const BufferAsyncEntry* e = entries; e; e = e->next) {
            g_DebugConsole->Output("LOAD: checking file %s\n", e->fileName);
            ++files;
            if (LoadSave_BundleFileExists(e->fileName)) ++bundleFiles;
        }
        g_DebugConsole->Output("LOAD: numFiles %d, numBundleFiles %d\n", files, bundleFiles);
        if (bundleFiles != 0 && bundleFiles != files) {
            FreeEntries(entries);
            Script_Error("Do not mix buffer loads from bundle and savedata in one group.");
            return -1;
        }
    }

    return (new ASYNC_SAVE_LOAD_REQ_CONTEXT(entries, groupName, isSave, byGroup))->m_id;
}

ASYNC_SAVE_LOAD_REQ_CONTEXT::ASYNC_SAVE_LOAD_REQ_CONTEXT(BufferAsyncEntry* entries, const char* groupName, bool isSave,
                                                         bool byGroup)
    : HTTP_REQ_CONTEXT(nullptr, 0, BufferAsync_MakeEventMap, nullptr, nullptr, true),
      m_entries(entries),
      m_groupName(CopyText(groupName)),
      m_isSave(isSave),
      m_byGroup(byGroup)
{
    m_tick = BufferAsync_Process;
}

ASYNC_SAVE_LOAD_REQ_CONTEXT::~ASYNC_SAVE_LOAD_REQ_CONTEXT()
{
    FreeEntries(m_entries);
    if (m_groupName) LX_FREE(m_groupName);
}

void BufferAsync_Process(HTTP_REQ_CONTEXT* base)
{
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    if (!request || request->m_status.load() == eHttpStatus_Complete) return;
    if (request->m_isSave) {
        const std::string folder = LoadSave_SaveName(request->m_groupName);
        for (const BufferAsyncEntry* e = request->m_entries; e; e = e->next) {
            const std::string path = folder + "/" + e->fileName;
            if (folder.empty() || !LoadSave_WriteSaveFile(path.c_str(), e->bytes, (size_t)e->size))
                request->m_resultStatus = 0;
        }
    } else {
        for (const BufferAsyncEntry* e = request->m_entries; e; e = e->next) {
            // The buffer must still be the one the request was made for.
            IBuffer* b = Buffer_Get(e->bufferIndex);
            if (!b || Buffer_Stamp(e->bufferIndex) != e->stamp) {
                request->m_resultStatus = 0;
                continue;
            }
            size_t length = 0;
            const std::string grouped = std::string(request->m_groupName) + "/" + e->fileName;
            uint8_t* bytes = ReadSaveOrBundle(grouped.c_str(), &length);
            if (!bytes) bytes = ReadSaveOrBundle(e->fileName, &length);
            if (!bytes) {
                request->m_resultStatus = 0;
                continue;
            }
            if (length > (size_t)BUFFER_MAX_SIZE) {
                request->m_resultStatus = 0;
            } else if (length > 0) {
                // Even a fixed buffer grows to hold what was asked for.
                Buffer_CopyMemory(b, bytes, (int32_t)length, 0, e->size, e->offset, true, false, false);
            }
            LX_FREE(bytes);
        }
    }
    request->m_status.store(eHttpStatus_Complete);
}

int32_t BufferAsync_MakeEventMap(HTTP_REQ_CONTEXT* base, void*, int32_t* asyncMap)
{
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    MutexLock lock(Ds_Mutex());
    *asyncMap = DsMap_NewIndex();
    CDS_Map* map = DsMap_Get(*asyncMap);
    map->AddNamed("id", request->m_id);
    map->AddNamed("status", request->m_resultStatus);
    map->AddNamed("error", request->m_error);
    return ASYNC_EVENT_SAVE_LOAD;
}

void BufferAsync_FreePending()
{
    FreeEntries(s_async.saves);
    FreeEntries(s_async.loads);
    for (char** text : {&s_async.group, &s_async.subtitle, &s_async.slotTitle})
        if (*text) LX_FREE(*text);
    s_async = AsyncState();
}
